// The program's entry: its command line, the application, its main window,
// and the message loop until the window closes. Leaving main destroys the
// window, which releases the particles.
//
// Exit status: 0 done, 1 no window could be had, 2 a bad command line.
#include "command_line.h"
#include "icon.h"
#if !defined(_WIN32) && !defined(__wasi__)
#include "idle_saver.h"
#include "quit_signal_watch.h"
#include "shared/quit_signals.h"
#endif
#include "library/application.h"
#include "library/showing_exceptions.h"
#include "main.h"
#include "standard_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TCommandLine ReadCommandLine([[maybe_unused]] const std::vector<std::string>& arguments)
{
#if defined(PARTICULES_SCREEN_SAVER)
    return ParseScreenSaverCommandLine(arguments);
#elif defined(_WIN32)
    return ParseWindowsCommandLine(arguments);
#elif defined(__wasi__)
    // The page's module takes no arguments.
    return TCommandLine{};
#else
    return ParseUnixCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"));
#endif
}

#if !defined(_WIN32)
// The name that messages start with: the program's as it was run (through
// a link named otherwise, that name), as the window system's errors say it.
const char* ProgramName(int argc, char** argv)
{
    if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0') {
        return "particules";
    }
    const char* slash = std::strrchr(argv[0], '/');
    return slash != nullptr ? slash + 1 : argv[0];
}
#endif

// What the command line asks for other than the animation: the help, the
// version, a mistake (status 2) or a screen saver's settings. Its exit
// status; nullopt for the animation.
std::optional<int> Answered(const TCommandLine& line, [[maybe_unused]] const char* name)
{
    switch (line.Action) {
#if defined(_WIN32)
    // A program of the Windows subsystem has no console: what it says goes
    // in a message box, which the user closes.
    case TCommandLine::TAction::Help:
        return ShowingExceptions([] { Application->ShowMessage(WindowsUsage()); }) ? 0 : 1;
    case TCommandLine::TAction::Version:
        return ShowingExceptions([] { Application->ShowMessage(kVersion); }) ? 0 : 1;
    case TCommandLine::TAction::Error:
        Application->ShowException(std::invalid_argument(line.Message));
        return 2;
#else
    case TCommandLine::TAction::Help:
        return PrintAndFlush(name, UnixUsage());
    case TCommandLine::TAction::Version:
        return PrintAndFlush(name, (std::string(kVersion) + "\n").c_str());
    case TCommandLine::TAction::Error:
        std::fprintf(stderr, "%s: %s\n", name, line.Message.c_str());
        return 2;
#endif
    case TCommandLine::TAction::Settings: {
        const bool shown = ShowingExceptions([] {
            Application->ShowMessage(std::string(kVersion) +
                                     "\n\nThe animation has no settings: it is the same on every run.");
        });
        return shown ? 0 : 1;
    }
    case TCommandLine::TAction::Animate:
        break;
    }
    return std::nullopt;
}

// The application as the command line places it, with its icon.
void SetUp(const TCommandLine& line)
{
    // The placement first: it decides which window system is opened.
    Application->Placement = line.Placement;
    Application->WindowClass = "TForm1Window";
    // particules.rc names the resource.
    Application->Icon = TIcon{.Size = 48, .Pixels = RenderIcon(48), .OtherSizes = {}, .Resource = "MAINICON"};
#if !defined(_WIN32) && !defined(__wasi__)
    // The sizes of the icon set, for X11's docks.
    for (const int size : {16, 32, 64, 128, 256}) {
        Application->Icon.OtherSizes.push_back(TIcon::TOther{.Size = size, .Pixels = RenderIcon(size)});
    }
#endif
}

}  // namespace

int main(int argc, char** argv)
{
#if !defined(_WIN32) && !defined(__wasi__)
    // SIGTERM ends the program with status 0 from here on: held back until
    // the backend's wait takes it, and within a second whatever the
    // program is doing when it comes.
    platform::HoldQuitSignals();
    const QuitSignalWatch quitSignals;
#endif
    // Named first: message boxes carry it. On Linux it is the desktop
    // entry's name, which Wayland's docks match the window's app_id with.
#if defined(_WIN32)
    Application->Title = "particules";
    const char* name = "particules";
#else
    Application->Title = PARTICULES_APP_ID;
    const char* name = ProgramName(argc, argv);
#endif
    const TCommandLine line = ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (const std::optional<int> status = Answered(line, name)) {
        return *status;
    }
    int status = 0;
    const bool ran = ShowingExceptions([&] {
        SetUp(line);
#if !defined(_WIN32) && !defined(__wasi__)
        if (line.IdleSeconds > 0) {
            status = RunWhenIdle(name, line.IdleSeconds);
            return;
        }
#endif
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    });
    return ran ? status : 1;
}
