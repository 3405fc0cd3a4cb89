// A window's buffers at a scale above 1 (scaled_buffers.h).
#include "pixels/scaled_buffers.h"

namespace platform {

void ScaledBuffers::Clear()
{
    slots_.clear();
    width_ = -1;
    height_ = -1;
}

std::size_t ScaledBuffers::Add(std::uint32_t* memory)
{
    Slot& slot = slots_.emplace_back();
    slot.memory = memory;
    return slots_.size() - 1;
}

std::size_t ScaledBuffers::Free() const
{
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        if (!slots_[index].held) {
            return index;
        }
    }
    return kNone;
}

void ScaledBuffers::TakeChanges(PixelSurface& canvas)
{
    ChangedTiles& changes = canvas.Changes();
    if (!changes.Any()) {
        return;
    }
    arrears_.clear();
    for (Slot& slot : slots_) {
        if (!slot.blank) {
            arrears_.push_back(&slot.lacks);
        }
    }
    arrears_.push_back(&damage_);
    changes.MoveInto(arrears_);
}

void ScaledBuffers::Repair(std::size_t index, const PixelSurface& canvas, const ScaledView& view)
{
    Slot& slot = slots_[index];
    const auto line = [&](std::int32_t x, std::int32_t y, std::int32_t width) {
        view.StreamLine(canvas, x, y, width, slot.memory);
    };
    if (slot.blank) {
        for (std::int32_t y = 0; y < height_; ++y) {
            line(0, y, width_);
        }
        slot.lacks.Resize(width_, height_);
        slot.blank = false;
    } else {
        slot.lacks.TakeLines(line);
    }
    ScaledView::Stored();
}

}  // namespace platform
