// Which of a window's buffers its canvas is drawn in, and what each of the
// others lacks.
//
// The surface drawn in the buffers is their tenant, and the rotation its
// lender (pixel_surface.h): before any buffer's memory may go (Clear(), or
// the rotation's end), the tenant is moved out into memory of its own, so
// that nothing can draw into memory that is gone; a tenant that ends or
// leaves first says so.
//
// The canvas is drawn straight into a buffer that the compositor does not
// hold, and that buffer is committed. Before the canvas is drawn on again
// it moves, if the compositor still holds that buffer, into one that has
// come back, which first gets the rows of tiles that changed since it last
// held the canvas, copied from the buffer the canvas leaves: a held buffer
// may be read, only not written. A compositor that gives each buffer back
// once it has read it (the GPU compositors, which upload it) never makes
// the canvas move, and nothing is copied; one that reads the shown buffer
// until the next commit (a software renderer) makes two buffers alternate,
// and each move copies what one tick changed.
#pragma once

#include "pixels/changed_tiles.h"
#include "pixels/pixel_surface.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {

class BufferRotation final : private PixelLender {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    BufferRotation() = default;
    // The tenant leaves the buffers with the rotation.
    ~BufferRotation() { Clear(); }
    BufferRotation(const BufferRotation&) = delete;
    BufferRotation& operator=(const BufferRotation&) = delete;

    // Forgets every buffer, after moving the surface that lives in one, if
    // any, into memory of its own, its picture and changes kept: the
    // caller may then free the buffers' memory. Never fails.
    void Clear();

    // Adds a buffer that the compositor may hold, of `memory`, width x
    // height pixels laid out as the canvas's, whose contents count for
    // nothing yet, and returns its index.
    std::size_t Add(std::uint32_t* memory, std::int32_t width, std::int32_t height);
    // The compositor gave buffer `index` back.
    void Release(std::size_t index) { slots_[index].held = false; }

    // Readies `canvas` to be drawn on: out of a buffer that the compositor
    // holds, if it is in one, into one that it does not, made by
    // `make`(width, height) if need be, or else into memory of the
    // program's own. `make` adds a buffer and returns its index, or
    // returns kNone when no more may be made; what it throws goes through.
    template <class Make>
    void Writable(PixelSurface& canvas, Make&& make);

    // The index of the buffer to commit, which holds `canvas` and is held
    // from then on, with what changed since the last commit in `damage`.
    // kNone when nothing changed, or when every buffer is held and `make`
    // gives no more: the changes wait.
    template <class Make>
    std::size_t Commit(PixelSurface& canvas, std::vector<PixelRect>& damage, Make&& make);

    // The buffer the canvas is in; kNone while it is in memory of its own.
    std::size_t Current() const { return current_; }

private:
    struct Slot {
        std::uint32_t* memory = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        // False for the program's own memory, which is never committed.
        bool shared = false;
        bool held = false;
        // Where it is behind the canvas.
        ChangedTiles behind;
    };

    std::size_t AddSlot(std::uint32_t* memory, std::int32_t width, std::int32_t height, bool shared);
    // A shared buffer of the canvas's size that the compositor does not
    // hold, made if need be; kNone when there is none.
    template <class Make>
    std::size_t Available(const PixelSurface& canvas, Make&& make);
    std::size_t Free(const PixelSurface& canvas) const;
    std::size_t Own(const PixelSurface& canvas);
    // The canvas's changes become every other buffer's arrears, and damage.
    void TakeChanges(PixelSurface& canvas);
    // Moves `canvas` into slot `index`, of its size, once that slot has had
    // copied into it what it lacks; another tenant leaves first.
    void MoveTo(PixelSurface& canvas, std::size_t index);
    // The tenant, if any, into memory of its own.
    void Evict();
    void Left(PixelSurface& surface) override;
    void TakeDamage(PixelSurface& canvas, std::vector<PixelRect>& damage);

    std::vector<Slot> slots_;
    std::size_t current_ = kNone;
    // The surface in a slot's memory; null once it has left.
    PixelSurface* tenant_ = nullptr;
    ChangedTiles damage_;
    // Where the canvas's changes go, kept to spare an allocation a tick.
    std::vector<ChangedTiles*> arrears_;
    std::vector<std::uint32_t> own_;
    // A move's lines to copy, kept likewise: where each starts, in pixels
    // from the first, and its length in bytes.
    struct Line {
        std::size_t at;
        std::size_t bytes;
    };
    std::vector<Line> lines_;
};

template <class Make>
std::size_t BufferRotation::Available(const PixelSurface& canvas, Make&& make)
{
    const std::size_t free = Free(canvas);
    if (free != kNone || canvas.Width() <= 0 || canvas.Height() <= 0) {
        return free;
    }
    return make(canvas.Width(), canvas.Height());
}

template <class Make>
void BufferRotation::Writable(PixelSurface& canvas, Make&& make)
{
    if (current_ == kNone || !slots_[current_].held) {
        return;
    }
    const std::size_t index = Available(canvas, make);
    MoveTo(canvas, index != kNone ? index : Own(canvas));
}

template <class Make>
std::size_t BufferRotation::Commit(PixelSurface& canvas, std::vector<PixelRect>& damage, Make&& make)
{
    if (!canvas.Changed() && !damage_.Any()) {
        return kNone;
    }
    if (current_ == kNone || !slots_[current_].shared || slots_[current_].held) {
        const std::size_t index = Available(canvas, make);
        if (index == kNone) {
            return kNone;
        }
        MoveTo(canvas, index);
    }
    TakeDamage(canvas, damage);
    slots_[current_].held = true;
    return current_;
}

}  // namespace platform
