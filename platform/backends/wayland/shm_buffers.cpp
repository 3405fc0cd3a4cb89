// The Wayland backend's shared-memory buffers (shm_buffers.h).
#include "shm_buffers.h"

#include "contract/backend.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

// Shares pixel memory with the compositor through wl_shm. Commit() and CommitScaled() let the
// rotation or the scaled buffers choose an index, passing them Make() as the callback that
// supplies a new buffer; the index then finds the wl_buffer in buffers_. When the compositor lets
// go of a buffer, Released() passes its index back to whichever of the two holds it. One flag,
// scaledMade_, tells which for all the buffers, so the two kinds must not mix between one Reset()
// and the next.
struct ShmBuffers::Buffer {
    ShmBuffers* owner = nullptr;
    std::size_t index = 0;
    wl_buffer* buffer = nullptr;
    void* memory = MAP_FAILED;
    std::size_t size = 0;

    ~Buffer()
    {
        if (buffer != nullptr) {
            wl_buffer_destroy(buffer);
        }
        // MAP_FAILED, not null, marks memory never mapped, so a Buffer dropped halfway through
        // Make() undoes only what it got.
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

}  // namespace

ShmBuffers::ShmBuffers() = default;
ShmBuffers::~ShmBuffers()
{
    Reset();
}

void ShmBuffers::Reset()
{
    // The tenant first, while the memory that it leaves is mapped.
    rotation_.Clear();
    scaled_.Clear();
    // Destroys each wl_buffer and unmaps its memory; no release event reaches a Buffer after that.
    buffers_.clear();
    made_ = 0;
    scaledMade_ = false;
}

void ShmBuffers::Released(void* data, wl_buffer* /*buffer*/)
{
    const auto& released = *static_cast<Buffer*>(data);
    ShmBuffers& owner = *released.owner;
    if (owner.scaledMade_) {
        owner.scaled_.Release(released.index);
    } else {
        owner.rotation_.Release(released.index);
    }
}

bool ShmBuffers::Holds(std::int32_t width, std::int32_t height)
{
    // Four bytes a pixel, multiplied in 64 bits so that no two sides overflow: 23170 x 23170 takes
    // 2147395600 bytes and fits, 23171 x 23171 takes 2147580964 and does not.
    return width >= 0 && height >= 0 &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 <= INT32_MAX;
}

std::size_t ShmBuffers::Make(wl_shm* shm, std::int32_t width, std::int32_t height, bool scaled)
{
    if (made_ >= kMost) {
        return BufferRotation::kNone;
    }
    if (!Holds(width, height)) {
        throw EPlatformError("cannot share the window's pixels with the compositor: " + std::to_string(width) + " x " +
                             std::to_string(height) + " is more than a shared-memory pool holds (2 GiB)");
    }
    auto made = std::make_unique<Buffer>();
    made->owner = this;
    made->size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int fd = memfd_create("canvas", MFD_CLOEXEC);
    if (fd < 0) {
        Fail("memfd_create");
    }
    if (ftruncate(fd, static_cast<off_t>(made->size)) != 0) {
        // close() may overwrite errno, which Fail() reads for its message.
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
    // The buffer keeps the pool's memory alive on the compositor's side, and libwayland duplicated
    // the descriptor when the request was made, so both can go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener{.release = Released};
    // The listener keeps this raw pointer, which stays good when `made` moves into buffers_, since
    // only the unique_ptr moves.
    wl_buffer_add_listener(made->buffer, &listener, made.get());
    auto* const pixels = static_cast<std::uint32_t*>(made->memory);
    // memfd's memory reads as zero until it is written.
    const std::size_t index = scaled ? scaled_.Add(pixels, true) : rotation_.Add(pixels, width, height);
    scaledMade_ = scaled;
    made->index = index;
    // Indexes may skip: with one entry and index 2, the vector grows to three and entry 1 stays
    // null.
    if (buffers_.size() <= index) {
        buffers_.resize(index + 1);
    }
    buffers_[index] = std::move(made);
    // Counted only once all has succeeded, so a throw above uses up none of the kMost.
    ++made_;
    return index;
}

void ShmBuffers::Writable(wl_shm* shm, PixelSurface& canvas)
{
    rotation_.Writable(canvas,
                       [&](std::int32_t width, std::int32_t height) { return Make(shm, width, height, false); });
}

wl_buffer* ShmBuffers::Commit(wl_shm* shm, PixelSurface& canvas, std::vector<PixelRect>& damage)
{
    const std::size_t index = rotation_.Commit(
        canvas, damage, [&](std::int32_t width, std::int32_t height) { return Make(shm, width, height, false); });
    return index == BufferRotation::kNone ? nullptr : buffers_[index]->buffer;
}

wl_buffer* ShmBuffers::CommitScaled(wl_shm* shm, PixelSurface& canvas, const ScaledView& view,
                                    std::vector<PixelRect>& damage)
{
    const std::size_t index = scaled_.Commit(
        canvas, view, damage, [&](std::int32_t width, std::int32_t height) { return Make(shm, width, height, true); });
    return index == ScaledBuffers::kNone ? nullptr : buffers_[index]->buffer;
}

}  // namespace platform
