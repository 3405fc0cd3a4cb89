// The buffers that the Wayland backend hands to the compositor: shared
// memory (wl_shm) in the XRGB layout of the canvas's own pixels, into which
// the changed rectangles are copied before each commit.
//
// The canvas keeps its pixels apart from these, since every dot is drawn
// over what the last tick left and a buffer that the compositor holds may
// not be written. Each buffer keeps the tiles that changed in the canvas
// since it was last brought up to date, so that a buffer coming back from
// the compositor gets only those, each once however many ticks changed
// it: the same tiles change tick after tick where the particles fly.
#pragma once

#include "../changed_tiles.h"
#include "../pixel_surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_buffer;
struct wl_shm;

namespace platform {

class ShmBuffers {
public:
    ShmBuffers();
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // Forgets every buffer; the next one made is the canvas's new size.
    void Reset();

    // Whether Next() would give a buffer for `canvas`.
    bool Ready(const PixelSurface& canvas) const;

    // A buffer that the compositor does not hold, brought up to date with
    // `canvas` (in the XRGB layout) over `changed` and over what changed
    // since it was last handed out, and marked as held until the
    // compositor releases it. Null when all of them are held and no more
    // may be made: the caller keeps its changes for the next time. Throws
    // EPlatformError, saying why, when shared memory cannot be had.
    wl_buffer* Next(wl_shm* shm, const PixelSurface& canvas, const std::vector<PixelRect>& changed);

private:
    struct Buffer;
    // Three: one shown, one the compositor may still read, one to write.
    static constexpr std::size_t kMost = 3;

    static void Released(void* data, wl_buffer* buffer);
    Buffer* Make(wl_shm* shm, std::int32_t width, std::int32_t height);

    std::vector<std::unique_ptr<Buffer>> buffers_;
};

}  // namespace platform
