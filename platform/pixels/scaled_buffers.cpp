// A window's buffers at a scale above 1 (scaled_buffers.h).
#include "pixels/scaled_buffers.h"

#include <algorithm>
#include <cstddef>

namespace platform {

void ScaledBuffers::Clear()
{
    slots_.clear();
    width_ = -1;
    height_ = -1;
}

std::size_t ScaledBuffers::Add(std::uint32_t* memory, bool zeroed)
{
    Slot& slot = slots_.emplace_back();
    slot.memory = memory;
    slot.zeroed = zeroed;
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
        // Memory that reads as zero lacks only what is not black, where
        // black is zero: the canvas is read, in memory of its own, and the
        // buffer written only there, a tile's line at a time.
        const bool zeroed = slot.zeroed && canvas.Stored(clBlack) == 0;
        constexpr std::int32_t kLine = 1 << ChangedTiles::kTileShift;
        for (std::int32_t y = 0; y < height_; ++y) {
            if (!zeroed) {
                line(0, y, width_);
                continue;
            }
            const std::uint32_t* const row =
                canvas.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
            for (std::int32_t x = 0; x < width_; x += kLine) {
                const std::int32_t width = std::min(kLine, width_ - x);
                if (std::any_of(row + x, row + x + width, [](std::uint32_t pixel) { return pixel != 0; })) {
                    line(x, y, width);
                }
            }
        }
        slot.lacks.Resize(width_, height_);
        slot.blank = false;
        slot.zeroed = false;
    } else {
        slot.lacks.TakeLines(line);
    }
    ScaledView::Stored();
}

}  // namespace platform
