// A window's buffers at a scale above 1 (scaled_view.h), and what each of
// them lacks.
//
// The canvas stays in memory of its own, where the animation draws it at
// a scale of 1. Each buffer knows, in lines of the canvas, what it lacks:
// everything when it is made, then every line that changed since it was
// last committed. The buffer to commit, one that the compositor does not
// hold, gets those lines enlarged from the canvas, once, with stores that
// do not read the buffer first; nothing is copied between buffers, and a
// held buffer is never written. So, whatever order the compositor gives
// them back in, every buffer committed is the canvas enlarged.
#pragma once

#include "pixels/changed_tiles.h"
#include "pixels/pixel_surface.h"
#include "pixels/scaled_view.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {

class ScaledBuffers {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // Forgets every buffer: the caller may then free their memory. The
    // next commit damages the whole picture. Never fails.
    void Clear();

    // Adds a buffer that the compositor may hold, of `memory`, of the
    // view's size with no gap between rows, whose contents count for
    // nothing yet, and returns its index. `zeroed`: the memory reads as
    // zero (shared memory just made), which is black where the canvas's
    // black is zero, so that its first picture writes only the blocks of
    // what is not black and the rest of its pages stay untouched.
    std::size_t Add(std::uint32_t* memory, bool zeroed = false);
    // The compositor gave buffer `index` back.
    void Release(std::size_t index) { slots_[index].held = false; }

    // The index of the buffer to commit: one that the compositor does not
    // hold (made by `make`(width, height), which returns the index that
    // Add() gave it or kNone when no more may be made), given what it
    // lacks of `canvas` as `view` shows it, and held from then on; what
    // changed since the last commit in `damage`, in the canvas's pixels.
    // kNone when nothing changed, or when every buffer is held and `make`
    // gives no more: the changes wait in the canvas. `canvas` must be the
    // size given to the view. What `make` throws goes through.
    template <class Make>
    std::size_t Commit(PixelSurface& canvas, const ScaledView& view, std::vector<PixelRect>& damage, Make&& make);

private:
    struct Slot {
        std::uint32_t* memory = nullptr;
        bool held = false;
        // Nothing of the picture yet: the whole of it is lacking.
        bool blank = true;
        // Never written, and zero.
        bool zeroed = false;
        // The lines of the canvas that changed since it was last given
        // them, while it is not blank.
        ChangedTiles lacks;
    };

    std::size_t Free() const;
    // The canvas's changes become every buffer's arrears, and damage.
    void TakeChanges(PixelSurface& canvas);
    // Gives buffer `index` what it lacks of `canvas`.
    void Repair(std::size_t index, const PixelSurface& canvas, const ScaledView& view);

    std::vector<Slot> slots_;
    // What changed since the last commit.
    ChangedTiles damage_;
    // The canvas's size that damage_ and the buffers' lacks are kept at;
    // -1 after Clear(), when all is damaged.
    std::int32_t width_ = -1;
    std::int32_t height_ = -1;
    // Where the canvas's changes go, kept to spare an allocation a tick.
    std::vector<ChangedTiles*> arrears_;
};

template <class Make>
std::size_t ScaledBuffers::Commit(PixelSurface& canvas, const ScaledView& view, std::vector<PixelRect>& damage,
                                  Make&& make)
{
    const bool resized = canvas.Width() != width_ || canvas.Height() != height_;
    if ((!resized && !canvas.Changed() && !damage_.Any()) || view.Width() <= 0 || view.Height() <= 0) {
        return kNone;
    }
    std::size_t index = Free();
    if (index == kNone) {
        index = make(view.Width(), view.Height());
        if (index == kNone) {
            return kNone;
        }
    }
    if (resized) {
        width_ = canvas.Width();
        height_ = canvas.Height();
        damage_.Resize(width_, height_);
        damage_.MarkAll();
        for (Slot& slot : slots_) {
            slot.blank = true;
        }
    }
    TakeChanges(canvas);
    Repair(index, canvas, view);
    damage.clear();
    damage_.Take([&](const PixelRect& rect) { damage.push_back(rect); });
    slots_[index].held = true;
    return index;
}

}  // namespace platform
