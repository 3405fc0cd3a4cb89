// The buffers that the Wayland backend hands to the compositor: shared
// memory (wl_shm) in the XRGB layout, which the canvas is drawn in at a
// scale of 1 (buffer_rotation.h says how it moves between them), or which
// hold the canvas enlarged at a scale above 1 (scaled_buffers.h says what
// each is given).
//
// At most three are made: one shown, one the compositor may still read,
// one to draw in. Where all three are held when the canvas must be drawn
// on, it goes into memory of the program's own, and its changes wait for a
// buffer to come back.
#pragma once

#include "pixels/buffer_rotation.h"
#include "pixels/scaled_buffers.h"
#include "pixels/scaled_view.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_shm;

namespace platform {

class ShmBuffers {
public:
    ShmBuffers();
    // Resets: the surface drawn in a buffer leaves it before it is
    // unmapped.
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // Forgets every buffer, once the surface drawn in one has moved into
    // memory of its own (buffer_rotation.h). Never fails.
    void Reset();

    // Readies `canvas` to be drawn on: out of a buffer that the compositor
    // holds, if it is in one, into one that it does not. Throws
    // EPlatformError, saying why, when shared memory cannot be had.
    void Writable(wl_shm* shm, PixelSurface& canvas);

    // The buffer that holds `canvas`, to attach and commit, marked as held
    // until the compositor releases it, with what changed since the last
    // commit in `damage`. Null when nothing changed, or when every buffer
    // is held and no more may be made: the changes wait for the next
    // time. Throws EPlatformError, saying why, when shared memory cannot
    // be had.
    wl_buffer* Commit(wl_shm* shm, PixelSurface& canvas, std::vector<PixelRect>& damage);

    // The same at a scale above 1: the buffer that holds `canvas` as
    // `view` shows it, with what changed in `damage`, in the canvas's
    // pixels. The canvas stays in memory of its own. Throws
    // EPlatformError, saying why, when shared memory cannot be had.
    wl_buffer* CommitScaled(wl_shm* shm, PixelSurface& canvas, const ScaledView& view, std::vector<PixelRect>& damage);

    // Whether a width x height buffer fits in a shared-memory pool, whose
    // size wl_shm takes as a 32-bit int (2 GiB less a byte): larger ones
    // cannot be shown. Never fails.
    static bool Holds(std::int32_t width, std::int32_t height);

private:
    struct Buffer;
    static constexpr std::size_t kMost = 3;

    static void Released(void* data, wl_buffer* buffer);
    // A new buffer, its index in the rotation or among the scaled buffers
    // (`scaled`); kNone when there are kMost already.
    std::size_t Make(wl_shm* shm, std::int32_t width, std::int32_t height, bool scaled);

    BufferRotation rotation_;
    ScaledBuffers scaled_;
    // The buffers are the scaled ones, not the rotation's.
    bool scaledMade_ = false;
    // By their index in the rotation, which counts the program's own
    // memory too, or among the scaled buffers.
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::size_t made_ = 0;
};

}  // namespace platform
