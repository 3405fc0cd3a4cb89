// The Wayland backend's shared-memory buffers, each kept up to date
// tile by tile (shm_buffers.h).
#include "shm_buffers.h"

#include "../backend.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

// Keeps at most three shared-memory pixel buffers and, before handing one out, copies into it only
// the tiles it lacks. Next picks a free buffer of the canvas's size or has Make build one, records
// the changed rectangles against every buffer, then empties the chosen one's record through Copy.
// The held flag links the calls: Next sets it, and the compositor's release event clears it
// through Released. A Buffer owns its wl_buffer and its mapping, so one left half built when Make
// throws still frees what it had.
struct ShmBuffers::Buffer {
    wl_buffer* buffer = nullptr;
    void* memory = MAP_FAILED;
    std::size_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool held = false;
    // Where it is behind the canvas.
    ChangedTiles behind;

    ~Buffer()
    {
        if (buffer != nullptr) {
            wl_buffer_destroy(buffer);
        }
        if (memory != MAP_FAILED) {
            munmap(memory, size);
        }
    }
};

namespace {

[[noreturn]] void Fail(const char* what)
{
    throw EPlatformError(std::string("cannot share the window's pixels with the compositor: ") + what + ": " +
                         std::strerror(errno));
}

// Canvas and buffer both have rows of exactly Width() pixels, so the same offset serves both. With
// a width of 100, a rectangle at (16, 8) of 16 x 16 starts at row offset 800 and copies 64 bytes
// from column 16 in each of 16 rows.
void Copy(const PixelSurface& canvas, void* memory, const PixelRect& rect)
{
    const auto stride = static_cast<std::size_t>(canvas.Width());
    const std::uint32_t* from = canvas.Pixels() + static_cast<std::size_t>(rect.y) * stride;
    auto* to = static_cast<std::uint32_t*>(memory) + static_cast<std::size_t>(rect.y) * stride;
    const auto width = static_cast<std::size_t>(rect.w) * sizeof(std::uint32_t);
    for (std::int32_t row = 0; row < rect.h; ++row) {
        std::memcpy(to + rect.x, from + rect.x, width);
        from += stride;
        to += stride;
    }
}

}  // namespace

ShmBuffers::ShmBuffers() = default;
ShmBuffers::~ShmBuffers() = default;

void ShmBuffers::Reset()
{
    buffers_.clear();
}

void ShmBuffers::Released(void* data, wl_buffer* /*buffer*/)
{
    static_cast<Buffer*>(data)->held = false;
}

ShmBuffers::Buffer* ShmBuffers::Make(wl_shm* shm, std::int32_t width, std::int32_t height)
{
    auto made = std::make_unique<Buffer>();
    made->width = width;
    made->height = height;
    made->size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    made->behind.Resize(width, height);
    // New memory holds nothing of the canvas, so the first Take must cover all of it.
    made->behind.MarkAll();
    const int fd = memfd_create("canvas", MFD_CLOEXEC);
    if (fd < 0) {
        Fail("memfd_create");
    }
    if (ftruncate(fd, static_cast<off_t>(made->size)) != 0) {
        // close() may overwrite errno, which Fail reads for its message.
        const int error = errno;
        close(fd);
        errno = error;
        Fail("ftruncate");
    }
    made->memory = mmap(nullptr, made->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->memory == MAP_FAILED) {
        const int error = errno;
        close(fd);
        errno = error;
        Fail("mmap");
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(made->size));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    // The mapping outlives the descriptor, and libwayland sent the pool request with a duplicate
    // of its own.
    close(fd);
    static const wl_buffer_listener listener{.release = Released};
    // The listener keeps this raw address; it stays valid as buffers_ grows because the vector
    // moves only the unique_ptrs.
    wl_buffer_add_listener(made->buffer, &listener, made.get());
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

bool ShmBuffers::Ready(const PixelSurface& canvas) const
{
    if (canvas.Width() <= 0 || canvas.Height() <= 0) {
        return false;
    }
    // Mirrors the choice in Next: three buffers of another size give false even when free, until
    // Reset.
    return buffers_.size() < kMost ||
           std::any_of(buffers_.begin(), buffers_.end(), [&](const std::unique_ptr<Buffer>& buffer) {
               return !buffer->held && buffer->width == canvas.Width() && buffer->height == canvas.Height();
           });
}

wl_buffer* ShmBuffers::Next(wl_shm* shm, const PixelSurface& canvas, const std::vector<PixelRect>& changed)
{
    const std::int32_t width = canvas.Width();
    const std::int32_t height = canvas.Height();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    Buffer* free = nullptr;
    for (const auto& buffer : buffers_) {
        if (!buffer->held && buffer->width == width && buffer->height == height) {
            free = buffer.get();
            break;
        }
    }
    if (free == nullptr) {
        if (buffers_.size() >= kMost) {
            return nullptr;
        }
        free = Make(shm, width, height);
    }
    // Held buffers are marked too, since they miss these changes as well. This comes after the
    // null return, so changes the caller keeps are not recorded twice. Mark takes inclusive
    // corners: x 16 with w 16 ends at 31.
    for (const auto& buffer : buffers_) {
        for (const PixelRect& rect : changed) {
            buffer->behind.Mark(rect.x, rect.y, rect.x + rect.w - 1, rect.y + rect.h - 1);
        }
    }
    free->behind.Take([&](const PixelRect& rect) { Copy(canvas, free->memory, rect); });
    free->held = true;
    return free->buffer;
}

}  // namespace platform
