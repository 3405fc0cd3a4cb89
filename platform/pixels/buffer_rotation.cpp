// The canvas's moves between buffers and what each buffer lacks
// (buffer_rotation.h).
#include "pixels/buffer_rotation.h"

#include <cstring>

namespace platform {

namespace {

// The byte length of a pixel row one full tile wide, which MoveTo() singles out to copy with a
// constant size.
constexpr std::size_t kLineBytes = (std::size_t{1} << ChangedTiles::kTileShift) * sizeof(std::uint32_t);

}  // namespace

void BufferRotation::Evict()
{
    // Nothing is reset here: tenant_ and current_ are cleared in Left().
    if (tenant_ != nullptr) {
        tenant_->Own();
    }
}

void BufferRotation::Left(PixelSurface& surface)
{
    // A surface that is not the tenant changes nothing, so its notice cannot unseat the one that
    // is.
    if (&surface == tenant_) {
        tenant_ = nullptr;
        current_ = kNone;
    }
}

void BufferRotation::Clear()
{
    // Must come first: the tenant's pixels may lie in a slot's memory or in own_, which is
    // released below.
    Evict();
    slots_.clear();
    current_ = kNone;
    // Swapping with an empty vector gives up the capacity too, which clear() would keep.
    std::vector<std::uint32_t>().swap(own_);
}

std::size_t BufferRotation::Add(std::uint32_t* memory, std::int32_t width, std::int32_t height)
{
    return AddSlot(memory, width, height, true);
}

std::size_t BufferRotation::AddSlot(std::uint32_t* memory, std::int32_t width, std::int32_t height, bool shared)
{
    // Sized with the first slot only, so that adding a later one keeps the damage gathered so far.
    if (slots_.empty()) {
        damage_.Resize(width, height);
    }
    Slot& slot = slots_.emplace_back();
    slot.memory = memory;
    slot.width = width;
    slot.height = height;
    slot.shared = shared;
    slot.behind.Resize(width, height);
    // Wholly behind, so the first move into this slot copies the entire picture over whatever the
    // memory held.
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

std::size_t BufferRotation::Own(const PixelSurface& canvas)
{
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        if (!slots_[index].shared) {
            return index;
        }
    }
    // Reached only while no unshared slot exists, so no slot's pointer into own_ is left dangling
    // by the resize.
    own_.resize(static_cast<std::size_t>(canvas.Width()) * static_cast<std::size_t>(canvas.Height()));
    return AddSlot(own_.data(), canvas.Width(), canvas.Height(), false);
}

void BufferRotation::TakeChanges(PixelSurface& canvas)
{
    ChangedTiles& changes = canvas.Changes();
    if (!changes.Any()) {
        return;
    }
    // Rebuilt each time, because these pointers into slots_ go stale when the vector grows.
    arrears_.clear();
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        // The current slot already holds what was drawn. With three slots and current_ at 1, slots
        // 0 and 2 fall behind; with current_ at kNone, all three do.
        if (index != current_) {
            arrears_.push_back(&slots_[index].behind);
        }
    }
    arrears_.push_back(&damage_);
    changes.MoveInto(arrears_);
}

void BufferRotation::MoveTo(PixelSurface& canvas, std::size_t index)
{
    if (index == current_ && tenant_ == &canvas) {
        return;
    }
    if (tenant_ != &canvas) {
        // What the slots hold is the last tenant's picture, not this one's.
        Evict();
        for (Slot& slot : slots_) {
            slot.behind.MarkAll();
        }
    }
    // Must run before the target's lines are taken, so that they include the latest drawing, and
    // while current_ still names the slot being left.
    TakeChanges(canvas);
    Slot& to = slots_[index];
    // The lines first, then copied with the ones a few places ahead asked
    // for: each is a cache miss in both memories, on a page of its own.
    lines_.clear();
    const auto stride = static_cast<std::size_t>(canvas.Width());
    to.behind.TakeLines([&](std::int32_t x, std::int32_t y, std::int32_t width) {
        // An offset in pixels: on a canvas 100 wide, x 16 and y 2 give 216. It serves both
        // memories, since the slot has the canvas's size.
        lines_.push_back(Line{static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x),
                              static_cast<std::size_t>(width) * sizeof(std::uint32_t)});
    });
    const std::uint32_t* from = canvas.Pixels();
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i + kAhead < lines_.size()) {
            __builtin_prefetch(from + lines_[i + kAhead].at, 0);
            __builtin_prefetch(to.memory + lines_[i + kAhead].at, 1);
        }
        const Line& line = lines_[i];
        // Both branches copy the same way; the constant length lets the compiler expand the common
        // case inline.
        if (line.bytes == kLineBytes) {
            std::memcpy(to.memory + line.at, from + line.at, kLineBytes);
        } else {
            std::memcpy(to.memory + line.at, from + line.at, line.bytes);
        }
    }
    // Only after the copy, which reads from where the canvas was until now.
    canvas.Relocate(to.memory, *this);
    tenant_ = &canvas;
    current_ = index;
}

void BufferRotation::TakeDamage(PixelSurface& canvas, std::vector<PixelRect>& damage)
{
    // Joins the newest changes to those that earlier moves already took off the canvas, so the
    // damage covers both.
    TakeChanges(canvas);
    damage.clear();
    damage_.Take([&](const PixelRect& rect) { damage.push_back(rect); });
}

}  // namespace platform
