// The Windows installer under Wine, as a user runs it, on 32-bit and 64-bit
// Windows: msiexec installs the program under Program Files with its
// Start-menu shortcut, the screen saver in the system folder and an
// uninstall entry, and takes every one of them away again.
#include "scratch.h"
#include "wine_prefix.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

#ifdef PARTICULES_WIN32_MSI

namespace fs = std::filesystem;

namespace {

// The installed files: the program, the screen saver (in the 32-bit system
// folder, whichever that is in the prefix), and the shortcut.
std::vector<fs::path> Installed(const fs::path& drive)
{
    std::vector<fs::path> found;
    // Symbolic links to folders are not followed by default, so the walk stays inside the prefix
    // even where Wine links a user folder elsewhere. The order found is unspecified, so the
    // callers only count, search or compare with an empty list.
    for (const auto& entry : fs::recursive_directory_iterator(drive, fs::directory_options::skip_permission_denied)) {
        const std::string name = entry.path().filename().string();
        if (name == "particules.exe" || name == "particules.scr" || name == "Particules.lnk") {
            found.push_back(entry.path());
        }
    }
    return found;
}

// A 32-bit Windows, and a 64-bit one, which puts a 32-bit program's files
// in Program Files (x86) and SysWOW64.
struct Windows {
    // Serves as WINEARCH, in the prefix's folder name and as the suffix of the test's name, so it
    // must stay a plain alphanumeric word.
    const char* architecture;
    // This and systemFolder use forward slashes and are compared with case, so they must be spelt
    // as the folders are under drive_c.
    const char* programFiles;
    const char* systemFolder;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Windows;
// otherwise a failure would show the struct's raw bytes.
void PrintTo(const Windows& windows, std::ostream* out)
{
    *out << windows.architecture;
}

class WindowsInstaller : public ::testing::TestWithParam<Windows> {};

}  // namespace

TEST_P(WindowsInstaller, InstallsTheProgramTheScreenSaverAndTheShortcutAndRemovesThemAll)
{
    // Declared before the prefix and so destroyed after it: the session outlasts the Wine server.
    const x11test::Session session(false);
    const WinePrefix wine("wine-installer-" + std::string(GetParam().architecture), GetParam().architecture);
    const fs::path drive = fs::path(wine.Path()) / "drive_c";
    const std::string errors = scratch::File("msiexec.err");
    const std::string output = scratch::File("reg.out");
    // A nonzero exit code and an empty result both differ from the optional 0 that the callers
    // expect. The wait is long because the first run also sets up the prefix.
    const auto run = [&](const std::vector<std::string>& arguments) {
        testprocess::Process program = wine.Start(arguments, session.Name(), errors, output);
        return program.Wait(300s);
    };
    // The exit code of reg is ignored and only its text counts. The runs share one output file, so
    // the check after the removal depends on each run replacing the earlier text.
    const auto listed = [&] {
        run({"reg", "query", R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)", "/s"});
        return scratch::Read(output).find("Particules") != std::string::npos;
    };

    ASSERT_EQ(run({"msiexec", "/i", PARTICULES_WIN32_MSI, "/qn"}), std::optional<int>(0)) << scratch::Read(errors);
    const std::vector<fs::path> installed = Installed(drive);
    // The folder may match anywhere in the parent path, but the slash keeps the two kinds apart:
    // "Program Files/Particules" is not found in "Program Files (x86)/Particules".
    const auto has = [&](const std::string& folder, const std::string& name) {
        return std::ranges::any_of(installed, [&](const fs::path& path) {
            return path.filename() == name && path.parent_path().string().find(folder) != std::string::npos;
        });
    };
    EXPECT_TRUE(has(std::string(GetParam().programFiles) + "/Particules", "particules.exe"));
    EXPECT_TRUE(has(GetParam().systemFolder, "particules.scr"))
        << "in the system folder, where the settings list savers";
    EXPECT_TRUE(has("Start Menu/Programs", "Particules.lnk"));
    // With the three matches above, a count of three means that no second copy lies elsewhere on
    // the drive.
    EXPECT_EQ(installed.size(), 3u);
    EXPECT_TRUE(listed()) << "an uninstall entry";

    ASSERT_EQ(run({"msiexec", "/x", PARTICULES_WIN32_MSI, "/qn"}), std::optional<int>(0)) << scratch::Read(errors);
    EXPECT_EQ(Installed(drive), std::vector<fs::path>{}) << "nothing is left";
    // Installed looks for files by name, so an empty folder left behind would pass the check
    // before this one.
    EXPECT_FALSE(fs::exists(drive / GetParam().programFiles / "Particules")) << "not even the folder";
    EXPECT_FALSE(listed()) << "nor the uninstall entry";
}

// A later version's installer, made as the build makes this one, upgrades
// it: one uninstall entry, the later one's, the files in place, and its
// removal takes everything away.
TEST(WindowsInstallerUpgrade, ALaterVersionReplacesThisOneAndIsRemovedWhole)
{
    const x11test::Session session(false);
    const WinePrefix wine("wine-upgrade", "win32");
    const fs::path drive = fs::path(wine.Path()) / "drive_c";
    const std::string errors = scratch::File("msiexec.err");
    const std::string output = scratch::File("reg.out");
    const fs::path built = fs::path(PARTICULES_WIN32_MSI).parent_path();
    const std::string later = scratch::File("particules-later.msi");
    // Semicolons make this single argument a CMake list of three files, taken from beside the
    // built installer.
    const std::string inputs = (built / "particules.exe").string() + ";" + (built / "particules.scr").string() + ";" +
                               (built / "particules.ico").string();
    // This runs on the host, not under Wine. The definitions come ahead of -P because CMake needs
    // them set before the script is named.
    testprocess::Process make({PARTICULES_CMAKE, std::string("-DSOURCE=") + PARTICULES_SOURCE,
                               std::string("-DTEMPLATE=") + PARTICULES_SOURCE + "/app/particules.wxs.in",
                               "-DVERSION=99.0.0", "-DINPUTS=" + inputs, "-DOUTPUT=" + later, "-DWIXL=wixl",
                               "-DMSIBUILD=msibuild", "-DMSIINFO=msiinfo", "-DFAKETIME=faketime", "-P",
                               std::string(PARTICULES_SOURCE) + "/cmake/msi.cmake"},
                              "", errors);
    ASSERT_EQ(make.Wait(120s), std::optional<int>(0)) << scratch::Read(errors);
    const auto run = [&](const std::vector<std::string>& arguments) {
        testprocess::Process program = wine.Start(arguments, session.Name(), errors, output);
        return program.Wait(300s);
    };
    // Gives one string for each DisplayVersion found, from that word to the end of its line, so
    // the size counts the entries that have a version.
    const auto entries = [&] {
        run({"reg", "query", R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)", "/s"});
        const std::string text = scratch::Read(output);
        std::vector<std::string> versions;
        for (std::size_t at = text.find("DisplayVersion"); at != std::string::npos;
             at = text.find("DisplayVersion", at + 1)) {
            // Without a final newline, end is npos and substr cuts the huge length to the rest of
            // the text.
            const std::size_t end = text.find('\n', at);
            versions.push_back(text.substr(at, end - at));
        }
        return versions;
    };

    ASSERT_EQ(run({"msiexec", "/i", PARTICULES_WIN32_MSI, "/qn"}), std::optional<int>(0)) << scratch::Read(errors);
    // A count of one shows that the prefix has no other versioned entry, so the later counts speak
    // for this program alone.
    ASSERT_EQ(entries().size(), 1u);
    ASSERT_EQ(run({"msiexec", "/i", later, "/qn"}), std::optional<int>(0)) << scratch::Read(errors);
    const std::vector<std::string> upgraded = entries();
    ASSERT_EQ(upgraded.size(), 1u) << "the earlier version is removed by the upgrade";
    EXPECT_NE(upgraded[0].find("99.0.0"), std::string::npos) << upgraded[0];
    EXPECT_EQ(Installed(drive).size(), 3u) << "the program, the saver and the shortcut";

    ASSERT_EQ(run({"msiexec", "/x", later, "/qn"}), std::optional<int>(0)) << scratch::Read(errors);
    EXPECT_EQ(Installed(drive), std::vector<fs::path>{}) << "nothing is left";
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Prefixes, WindowsInstaller,
                         ::testing::Values(Windows{"win32", "Program Files", "windows/system32"},
                                           Windows{"win64", "Program Files (x86)", "windows/syswow64"}),
                         [](const ::testing::TestParamInfo<Windows>& row) {
                             // GoogleTest ends the test's name with this, as in /win32 and /win64,
                             // so it must differ between the rows.
                             return std::string(row.param.architecture);
                         });

#endif
