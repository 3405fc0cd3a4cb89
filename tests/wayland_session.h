// What the tests' private Wayland compositors share. Each compositor is a
// class of its own that starts it as its users have it and answers what the
// tests ask of it (sway_desktop.h, gnome_desktop.h, kwin_desktop.h,
// bare_compositors.h); all are headless, with software rendering and no
// input devices, run as nobody when the tests run as root (none of them
// runs as root), in a runtime folder of their own that goes with them.
#pragma once

#include "process.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace waylandtest {

using testprocess::Process;
using Environment = std::vector<std::pair<std::string, std::string>>;

// A capture: width x height pixels as 0xRRGGBB, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // The part of the image from (x, y), width x height, clipped to it.
    Image Part(int x, int y, int partWidth, int partHeight) const;
};

// A PNG file as an image; empty when it cannot be read.
Image ReadPng(const std::string& file);

// A copy of `from` in the scratch folder as `name`, which the compositors'
// user may read, and run when `runs`; its full path.
std::string UsersCopy(const std::filesystem::path& from, const std::string& name, bool runs);

class Compositor {
public:
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The socket's name, WAYLAND_DISPLAY's value.
    const std::string& Name() const { return name_; }
    // The socket's full path, for a client with another runtime folder.
    std::filesystem::path SocketPath() const { return runtime_ / name_; }
    // What a client of the compositor needs in its environment.
    Environment ClientEnvironment() const;

    // Starts `argv` as the compositor's user, in its session, with DISPLAY
    // set to `display` (unset when empty) and `extra` in its environment,
    // and LeakSanitizer told of the third-party leaks of lsan.supp.
    std::unique_ptr<Process> Start(std::vector<std::string> argv, const std::string& stderrPath,
                                   const std::string& display = {}, const Environment& extra = {},
                                   const std::string& stdoutPath = {}) const;
    // A copy of the program that the compositor's user may run.
    static const std::string& Program();

    // Kills the compositor, as a crash would.
    void Kill();

protected:
    // Makes the runtime folder; the compositor is started by Launch().
    Compositor();
    // Ends the compositor, then removes its runtime folder.
    ~Compositor();

    // Starts `argv` with `environment` and waits until it listens on
    // `socket` (on the first "wayland-" socket in the runtime folder when
    // empty) and `ready` says it is; throws with its errors when it ends
    // first or takes over 20 s.
    void Launch(const std::vector<std::string>& argv, const Environment& environment, const std::string& socket,
                const std::function<bool()>& ready = {});
    // Ends the compositor before what it uses goes (a session bus).
    void Stop();
    // Adds a variable to ClientEnvironment().
    void TellClients(const std::string& variable, const std::string& value);

    const std::filesystem::path& Runtime() const { return runtime_; }
    // The compositor's standard error.
    const std::string& Errors() const { return errors_; }
    int ServerPid() const { return server_ ? server_->Pid() : 0; }

private:
    std::filesystem::path runtime_;
    std::string name_;
    std::string errors_;
    Environment clients_;
    std::unique_ptr<Process> server_;
};

// The environment of a compositor built on wlroots: software rendering, no
// input devices, and `outputs` headless outputs, or as many windows on the
// desktop of `within` when it is not null.
Environment WlrootsEnvironment(int outputs, const Compositor* within);

// Throws std::runtime_error with `what`.
[[noreturn]] void Fail(const std::string& what);

}  // namespace waylandtest
