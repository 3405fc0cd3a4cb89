// What a screen saver adds on Wayland: every output but the animation's
// covered by a surface of plain black (of the overlay layer where the
// compositor has wlroots' layer shell, else a full-screen toplevel), the
// pointer hidden over the program's surfaces, and the seat's input, which
// ends it (a key, a button, the wheel, a touch, or a move past a jitter:
// saver_pointer.h).
#pragma once

#include "seat_devices.h"
#include "shared/saver_focus.h"
#include "shared/saver_pointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_output;
struct wl_seat;
struct wl_shm;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

namespace platform {

class WaylandSaver {
public:
    // Covers `outputs` in black, each cover an overlay-layer surface named
    // `appId` where there are `layers`, else a toplevel titled `title` with
    // the program's `appId`, as its window is; and listens to `seat` (null:
    // no seat, so nothing but a signal ends it). `ended` becomes true when
    // input ends the saver, and when a cover cannot be made, which
    // `failure` then says (in one line, kept for the caller to throw: the
    // covers are made in the compositor's events, which no exception may
    // leave). Everything given outlives the saver.
    WaylandSaver(wl_compositor* compositor, wl_shm* shm, xdg_wm_base* shell, zwlr_layer_shell_v1* layers,
                 const std::vector<wl_output*>& outputs, wl_seat* seat, std::string title, std::string appId,
                 bool& ended, std::string& failure);
    ~WaylandSaver();
    WaylandSaver(const WaylandSaver&) = delete;
    WaylandSaver& operator=(const WaylandSaver&) = delete;

    // Whether another program's surface has the keyboard or the pointer,
    // at `now` (TimerQueue's milliseconds): a lock screen's, which the
    // saver leaves room for by ending (saver_focus.h). Never fails.
    bool LostTheFocus(std::uint64_t now);
    // The saver's animation was first shown at `now`. Never fails.
    void Shown(std::uint64_t now);
    // Covers each of `outputs` that has no cover and is not `animation`'s:
    // a monitor plugged in while the saver runs. Never fails; a cover
    // that cannot be made says so as the first ones do.
    void CoverNewOutputs(const std::vector<wl_output*>& outputs, const wl_output* animation);
    // The outputs have changed `changes` times in all (the connection's
    // count): after a change, the pointer is hidden again, as sway shows
    // its default cursor over every output when they change, telling the
    // client nothing. Never fails.
    void OutputsChanged(std::uint64_t changes);
    // Takes away the cover of `output`: it went, or the animation moves
    // there. Never fails.
    void Uncover(const wl_output* output);
    // The animation's surface is made anew at `now`, on another output:
    // it has a second again to get the keyboard. Never fails.
    void AnimationMoved(std::uint64_t now);

    struct Cover;

private:
    friend struct SaverEvents;

    void AddCover(wl_output* output);

    // What a cover is made with.
    wl_compositor* compositor_;
    wl_shm* shm_;
    xdg_wm_base* shell_;
    zwlr_layer_shell_v1* layers_;
    std::string title_;
    std::string appId_;
    std::string& failure_;
    std::vector<std::unique_ptr<Cover>> covers_;
    // Null without a seat.
    std::unique_ptr<SeatDevices> devices_;
    SaverPointer moves_;
    // The serial of the pointer's last enter of the saver's surfaces, and
    // the count of the outputs' changes when the pointer was last hidden.
    std::uint32_t pointerEntered_ = 0;
    std::uint64_t outputChanges_ = 0;
    SaverFocus keyboard_{SaverFocus::Device::Keyboard};
    SaverFocus pointer_{SaverFocus::Device::Pointer};
    bool& ended_;
};

}  // namespace platform
