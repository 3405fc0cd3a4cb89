// sway for the tests: started headless with a configuration of the test's
// own, or within another compositor's desktop; what the tests ask of it
// through swaymsg (its tree of windows, its outputs, its commands) and grim
// (its pixels). sway_desktop.cpp also holds its driver (desktop_driver.h).
#pragma once

#include "wayland_session.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace waylandtest {

// A window in sway's tree: its title, app_id and process, where its client
// area is on the screen and its size.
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

class Sway final : public Compositor {
public:
    // Starts sway with `config` as its whole configuration and `outputs`
    // outputs of 1280 x 720 each. `within` another compositor's desktop
    // instead: each output is a window there, and is unplugged when that
    // window closes. Throws when it does not start.
    explicit Sway(const std::string& config, int outputs = 1, const Compositor* within = nullptr);

    // The first view whose app_id is `appId`, once there is one.
    std::optional<View> FindView(const std::string& appId, std::chrono::milliseconds timeout) const;
    std::vector<View> Views() const;
    // The names of the outputs.
    std::vector<std::string> Outputs() const;
    // A virtual keyboard on the seat, as every session has, once sway
    // lists it; it types nothing, and goes with the handle. Throws when it
    // does not come.
    std::unique_ptr<testprocess::Process> StartKeyboard() const;
    // A virtual pointer on the seat, as every session has beside its
    // keyboard, once sway lists it, placed where sway's cursor is; it
    // moves nothing, and goes with the handle. Throws when it does not
    // come.
    std::unique_ptr<testprocess::Process> StartPointer() const;
    // Runs a command, as swaymsg does; true when sway accepted it.
    bool Command(const std::string& command) const;
    // The screen, or one output of it, as grim takes it; empty when grim
    // fails.
    Image Capture(const std::string& output = {}) const;
    // Whether something covers every output, so that no pixel of `desktop`
    // (the background's colour) shows.
    bool Covered(std::uint32_t desktop) const;

private:
    nlohmann::json Ask(const std::vector<std::string>& arguments) const;
    // Whether sway's IPC socket is there and answers.
    bool Answers();
    // How many inputs of `type` ("keyboard", "pointer") the seat has, as
    // sway lists them.
    long Inputs(const std::string& type) const;
    // Starts `argv`, a virtual device that stays until killed, and waits
    // until the seat has one more input of `type`.
    std::unique_ptr<testprocess::Process> StartDevice(const std::vector<std::string>& argv,
                                                      const std::string& type) const;

    std::string ipc_;
};

}  // namespace waylandtest
