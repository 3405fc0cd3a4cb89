// A private Wayland compositor for tests of real windows: Debian's sway,
// weston, cage, GNOME Shell or KWin, headless with software rendering and
// no input devices, run as nobody when the tests run as root (none of them
// runs as root), in a runtime folder of its own that goes with it, GNOME's
// and KDE's with a session bus of their own; and what the tests ask of it:
// sway's tree of windows (swaymsg), the pixels of wlroots' (grim), GNOME
// Shell's and KWin's focused window (desktop_shell.py), its end.
#pragma once

#include "process.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

// A window in sway's tree: its title, app_id and process, where it is on
// the screen and its client area's place and size within that.
struct View {
    std::string title;
    std::string appId;
    int pid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool floating = false;
};

class Compositor {
public:
    enum class Kind : std::uint8_t { Sway, Weston, Cage, Gnome, Kwin };

    // Starts the compositor with `outputs` outputs of 1280 x 720 each
    // (weston and cage: one); sway with `swayConfig` as its whole
    // configuration; KWin's outputs at `kwinScale` (1280 x 720 of the
    // desktop's pixels still, "1.5" making each 1920 x 1080 of its own).
    // GNOME Shell and KWin are ready once their services are. Throws when
    // it does not start.
    // sway `within` another compositor's desktop instead: each of its
    // outputs is a window there, and is unplugged when that window closes.
    explicit Compositor(Kind kind, const std::string& swayConfig = "", int outputs = 1,
                        const std::string& kwinScale = "1", const Compositor* within = nullptr);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The socket's name, WAYLAND_DISPLAY's value.
    const std::string& Name() const { return name_; }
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

    // sway: the first view whose app_id is `appId`, once there is one.
    std::optional<View> FindView(const std::string& appId, std::chrono::milliseconds timeout) const;
    // sway: every view.
    std::vector<View> Views() const;
    // sway: the names of the outputs.
    std::vector<std::string> Outputs() const;
    // sway: runs a command, as swaymsg does; true when sway accepted it.
    // KWin: runs `command` as a KWin script (JavaScript); true when KWin
    // ran it.
    bool Command(const std::string& command) const;
    // sway, cage: the screen, or one output of it, as grim takes it.
    Image Capture(const std::string& output = {}) const;
    // sway, cage: whether something covers every output, so that no pixel
    // of `desktop` (the background's colour) shows.
    bool Covered(std::uint32_t desktop) const;

    // GNOME Shell, KWin: the focused window's outer size as the compositor
    // has it (with a title bar that the client draws, without one that the
    // compositor draws) and its client area's pixels; nullopt when there
    // is no focused window. `native`: KWin's capture at the output's own
    // pixels, its sizes theirs, not the desktop's.
    struct Focused {
        int outerWidth = 0;
        int outerHeight = 0;
        Image client;
    };
    std::optional<Focused> FocusedWindow(bool native = false) const;
    // GNOME Shell, KWin: input as a person gives it, through GNOME's remote
    // desktop or KWin's fake input: "key" (an a), "escape", "q", "click",
    // "wheel" or "move" (past a saver's jitter), and on KWin "touch" or
    // "jitter" (a move too small to end a saver); true when it was given.
    bool SendInput(const std::string& what) const;
    // GNOME Shell, KWin: a video player that inhibits idleness until the
    // handle goes (GNOME: through its session manager; KWin: a window with
    // an idle inhibitor).
    std::unique_ptr<Process> StartPlayer() const;
    // GNOME Shell: a keyboard on the seat, as every session has one, until
    // the handle goes (its first key is input); null elsewhere, where the
    // seat has its own (KWin's).
    std::unique_ptr<Process> StartKeyboard() const;
    // KWin: locks the session; true once its lock screen is up.
    bool Lock() const;

    // Kills the compositor, as a crash would.
    void Kill();

private:
    nlohmann::json Ask(const std::vector<std::string>& arguments) const;

    void StartBus();
    void StartSessionManager(const Environment& environment);
    std::vector<std::string> Desktop(Environment& environment) const;

    Kind kind_;
    std::filesystem::path runtime_;
    std::string name_;
    std::string ipc_;
    std::string errors_;
    // GNOME's and KDE's session bus.
    std::string bus_;
    std::unique_ptr<Process> busDaemon_;
    // GNOME's session manager, which keeps its inhibitors; it goes before
    // the bus.
    std::unique_ptr<Process> sessionManager_;
    std::unique_ptr<Process> server_;
};

}  // namespace waylandtest
