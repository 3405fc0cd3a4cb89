// The canvas's moves between buffers and what each buffer lacks
// (buffer_rotation.h).
#include "buffer_rotation.h"

#include <cstring>

namespace platform {

namespace {

// `to` is the start of a whole buffer with the canvas's row width, so one offset serves both
// sides: at width 100, a rect at x 3, y 2 starts at pixel 203.
void Copy(const PixelSurface& canvas, std::uint32_t* to, const PixelRect& rect)
{
    const auto stride = static_cast<std::size_t>(canvas.Width());
    const std::size_t first = static_cast<std::size_t>(rect.y) * stride + static_cast<std::size_t>(rect.x);
    const std::uint32_t* from = canvas.Pixels() + first;
    to += first;
    const auto width = static_cast<std::size_t>(rect.w) * sizeof(std::uint32_t);
    constexpr std::int32_t kAhead = 4;
    const std::size_t ahead = kAhead * stride;
    for (std::int32_t row = 0; row < rect.h; ++row) {
        // The last four rows fetch nothing ahead, as the row they would ask for lies below the
        // rect.
        if (row + kAhead < rect.h) {
            for (std::size_t byte = 0; byte < width; byte += 64) {
                __builtin_prefetch(reinterpret_cast<const char*>(from + ahead) + byte, 0);
                __builtin_prefetch(reinterpret_cast<char*>(to + ahead) + byte, 1);
            }
        }
        std::memcpy(to, from, width);
        from += stride;
        to += stride;
    }
}

// Mark() is given the last column and row, not one past them: x 8 with w 4 marks 8 to 11.
void MarkRect(ChangedTiles& tiles, const PixelRect& rect)
{
    tiles.Mark(rect.x, rect.y, rect.x + rect.w - 1, rect.y + rect.h - 1);
}

}  // namespace

void BufferRotation::Clear()
{
    slots_.clear();
    current_ = kNone;
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<std::uint32_t>().swap(own_);
}

std::size_t BufferRotation::Add(std::uint32_t* memory, std::int32_t width, std::int32_t height)
{
    return AddSlot(memory, width, height, true);
}

std::size_t BufferRotation::AddSlot(std::uint32_t* memory, std::int32_t width, std::int32_t height, bool shared)
{
    if (slots_.empty()) {
        damage_.Resize(width, height);
    }
    Slot& slot = slots_.emplace_back();
    slot.memory = memory;
    slot.width = width;
    slot.height = height;
    slot.shared = shared;
    slot.behind.Resize(width, height);
    // A new buffer holds nothing of the canvas yet, so the first move to it copies everything.
    slot.behind.MarkAll();
    return slots_.size() - 1;
}

std::size_t BufferRotation::Free(const PixelSurface& canvas) const
{
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        const Slot& slot = slots_[index];
        if (slot.shared && !slot.held && slot.width == canvas.Width() && slot.height == canvas.Height()) {
            return index;
        }
    }
    return kNone;
}

// Made once and then reused until Clear(), because resizing `own_` again could move the memory its
// slot points to.
std::size_t BufferRotation::Own(const PixelSurface& canvas)
{
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        if (!slots_[index].shared) {
            return index;
        }
    }
    own_.resize(static_cast<std::size_t>(canvas.Width()) * static_cast<std::size_t>(canvas.Height()));
    return AddSlot(own_.data(), canvas.Width(), canvas.Height(), false);
}

void BufferRotation::TakeChanges(PixelSurface& canvas)
{
    canvas.TakeChanges([&](const PixelRect& rect) {
        for (std::size_t index = 0; index < slots_.size(); ++index) {
            // The current buffer was drawn into directly, so only the others fall behind.
            if (index != current_) {
                MarkRect(slots_[index].behind, rect);
            }
        }
        MarkRect(damage_, rect);
    });
}

void BufferRotation::MoveTo(PixelSurface& canvas, std::size_t index)
{
    if (index == current_) {
        return;
    }
    // This must run while `current_` still names the old buffer, and the copy before Relocate(),
    // since it reads the canvas's old memory. Draw A in slot 0, move to 1, draw B, and moving back
    // to 0 copies only B's tiles.
    TakeChanges(canvas);
    Slot& to = slots_[index];
    to.behind.Take([&](const PixelRect& rect) { Copy(canvas, to.memory, rect); });
    canvas.Relocate(to.memory);
    current_ = index;
}

void BufferRotation::TakeDamage(PixelSurface& canvas, std::vector<PixelRect>& damage)
{
    // Changes already taken by MoveTo() wait in `damage_`, so they are reported here too.
    TakeChanges(canvas);
    damage.clear();
    damage_.Take([&](const PixelRect& rect) { damage.push_back(rect); });
}

}  // namespace platform
