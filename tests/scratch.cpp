// The test program's scratch folder (scratch.h).
#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace scratch {

namespace {

// Owns the folder on disk: the constructor makes it, the destructor removes it, and Folder() keeps
// the single instance.
class Owned {
public:
    Owned()
    {
        // mkdtemp writes the final name over the six X's in place, so the string must be writable
        // and end in them.
        std::string name = (std::filesystem::path(::testing::TempDir()) / "particules-tests-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder under " + ::testing::TempDir());
        }
        path_ = name;
        // Searchable by every user: some tests run programs as nobody.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec);
    }
    ~Owned()
    {
        std::error_code ignored;
        // The overload with an error code does not throw for a failed removal; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would remove the folder while the other object still named it.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::filesystem::path Folder()
{
    // Built at the first call and destroyed at normal exit. If the constructor throws, the next
    // call tries again.
    static const Owned folder;
    return folder.Path();
}

std::string File(const std::string& name)
{
    return (Folder() / name).string();
}

std::string NewFile(const std::string& stem)
{
    // One count serves every stem: "a" and then "b" give a-1 and b-2.
    static int files = 0;
    return File(stem + "-" + std::to_string(++files));
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Reads to the end without asking for a size, which files in /proc report as 0.
    text << in.rdbuf();
    return text.str();
}

}  // namespace scratch
