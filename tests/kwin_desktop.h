// KWin for the tests, as its users have it: headless, with its session bus;
// input through KDE's fake input (kwin_client.cpp), which counts against
// idleness as a device's would; its scripts and its lock screen.
// kwin_desktop.cpp also holds its driver (desktop_driver.h).
#pragma once

#include "shell_compositor.h"

#include <memory>
#include <string>

namespace waylandtest {

class Kwin final : public ShellCompositor {
public:
    // Starts KWin with `outputs` virtual outputs at `scale` (1280 x 720 of
    // the desktop's pixels still, "1.5" making each 1920 x 1080 of its
    // own), and waits for its services; throws when it does not start.
    explicit Kwin(int outputs = 1, const std::string& scale = "1");

    // Runs `script` as a KWin script (JavaScript); true when KWin ran it.
    bool Command(const std::string& script) const;
    // Input as a person gives it: "key" (an a), "escape", "q", "click",
    // "wheel", "move" (past a saver's jitter), "touch" or "jitter" (a move
    // too small to end a saver); true when it was given.
    bool SendInput(const std::string& what) const;
    // A video player: a window with an idle inhibitor, until the handle
    // goes.
    std::unique_ptr<Process> StartPlayer() const;
    // Sets every output's scale to `factor` ("1.5", "2" ...), as the
    // display settings do: the outputs keep their modes, so the desktop's
    // size changes with it. True once KWin has applied it.
    bool SetScale(const std::string& factor) const;
    // Switches off the output of `index` (0: the first that KWin lists),
    // as the display settings do. True once KWin has applied it.
    bool SwitchOff(int index) const;
    // Locks the session; true once its lock screen is up.
    bool Lock() const;
};

}  // namespace waylandtest
