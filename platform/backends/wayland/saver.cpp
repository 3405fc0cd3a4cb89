// The Wayland screen saver's black covers and its input (saver.h).
#include "saver.h"

#include "contract/backend.h"
#include "overlay_layer.h"
#include "shared/timer_queue.h"
#include "shm_buffers.h"
#include "window_surface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace platform {

// A surface of plain black over one output, a window of the overlay role
// (or a full-screen toplevel) with nothing of its own but being black: a
// buffer of zeros, which the program never maps, so that it costs the
// program no memory.
struct WaylandSaver::Cover {
    Cover(wl_compositor* compositor, wl_output* on, wl_shm* memory, std::string& failed, bool& end)
        : output(on), shm(memory), failure(&failed), ended(&end), owned(wl_compositor_create_surface(compositor))
    {
    }
    // Before its role and its surface.
    ~Cover()
    {
        if (buffer != nullptr) {
            wl_buffer_destroy(buffer);
        }
    }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    wl_output* output;
    wl_shm* shm;
    // The saver's: what went wrong in a listener, and its end.
    std::string* failure;
    bool* ended;
    // Declared first, so that it goes last.
    wayland::OwnedSurface owned;
    wayland::SurfaceRole role;
    wl_buffer* buffer = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pendingWidth = 0;
    std::int32_t pendingHeight = 0;
};

namespace {

using Cover = WaylandSaver::Cover;

// A width x height buffer of black, XRGB's zeros: a new file is all zeros.
wl_buffer* BlackBuffer(wl_shm* shm, std::int32_t width, std::int32_t height)
{
    const std::string sized = std::to_string(width) + " x " + std::to_string(height);
    if (!ShmBuffers::Holds(width, height)) {
        throw EPlatformError("cannot cover an output of " + sized +
                             " in black: more than a shared-memory pool holds (2 GiB)");
    }
    const auto size = static_cast<std::int32_t>(std::int64_t{width} * height * 4);
    const int fd = memfd_create("black-cover", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) {
        const std::string why = std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        throw EPlatformError("cannot cover an output of " + sized + " in black: " + why);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void CoverSized(void* data, xdg_toplevel* /*toplevel*/, std::int32_t width, std::int32_t height, wl_array* /*states*/)
{
    auto& cover = *static_cast<Cover*>(data);
    cover.pendingWidth = width;
    cover.pendingHeight = height;
}

void CoverClosed(void* /*data*/, xdg_toplevel* /*toplevel*/) {}

const xdg_toplevel_listener kCoverListener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = CoverSized;
    listener.close = CoverClosed;
    return listener;
}();

// After a configure: a black buffer of the size given. Called in a
// listener, inside libwayland's C frames, which no exception may cross: a
// failure is kept for the backend's loop to throw.
void Paint(Cover& cover)
{
    const std::int32_t width = cover.pendingWidth > 0 ? cover.pendingWidth : 1;
    const std::int32_t height = cover.pendingHeight > 0 ? cover.pendingHeight : 1;
    if (cover.buffer == nullptr || width != cover.width || height != cover.height) {
        if (cover.buffer != nullptr) {
            wl_buffer_destroy(cover.buffer);
            cover.buffer = nullptr;
        }
        try {
            cover.buffer = BlackBuffer(cover.shm, width, height);
        } catch (const EPlatformError& error) {
            if (cover.failure->empty()) {
                *cover.failure = error.what();
            }
            *cover.ended = true;
            return;
        }
        cover.width = width;
        cover.height = height;
        wl_surface_attach(cover.owned.surface, cover.buffer, 0, 0);
        wl_surface_damage_buffer(cover.owned.surface, 0, 0, width, height);
    }
    wl_surface_commit(cover.owned.surface);
}

void CoverConfigured(void* data, xdg_surface* surface, std::uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    Paint(*static_cast<Cover*>(data));
}

void LayerCoverConfigured(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                          std::uint32_t height)
{
    auto& cover = *static_cast<Cover*>(data);
    TakeLayerConfigure(layer, serial, width, height, cover.pendingWidth, cover.pendingHeight);
    Paint(cover);
}

// Its output went: nothing is left to cover.
void LayerCoverClosed(void* /*data*/, zwlr_layer_surface_v1* /*layer*/) {}

const zwlr_layer_surface_v1_listener kLayerCoverListener{.configure = LayerCoverConfigured, .closed = LayerCoverClosed};

const xdg_surface_listener kCoverSurfaceListener{CoverConfigured};

// ---- Input ------------------------------------------------------------

WaylandSaver& SaverOf(void* data)
{
    return *static_cast<WaylandSaver*>(data);
}

}  // namespace

// The listeners' events that end the saver reach its state, so they are
// the class's own.
struct SaverEvents {
    static bool IsCover(const WaylandSaver& saver, const wl_surface* surface)
    {
        const auto& covers = saver.covers_;
        return std::any_of(covers.begin(), covers.end(),
                           [surface](const auto& c) { return c->owned.surface == surface; });
    }
    // A surface of the saver that is not a cover is the animation's; one
    // already destroyed comes as null.
    static SaverFocus::Surface Whose(const WaylandSaver& saver, const wl_surface* surface)
    {
        if (surface == nullptr) {
            return SaverFocus::Surface::Gone;
        }
        return IsCover(saver, surface) ? SaverFocus::Surface::Cover : SaverFocus::Surface::Animation;
    }
    static void KeyboardEntered(void* data, wl_keyboard* /*keyboard*/, std::uint32_t serial, wl_surface* surface,
                                wl_array* /*keys*/)
    {
        WaylandSaver& saver = SaverOf(data);
        saver.keyboard_.Entered(Whose(saver, surface), serial);
    }
    static void KeyboardLeft(void* data, wl_keyboard* /*keyboard*/, std::uint32_t serial, wl_surface* surface)
    {
        WaylandSaver& saver = SaverOf(data);
        saver.keyboard_.Left(Whose(saver, surface), serial, TimerQueue::Now());
    }
    static void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                    std::uint32_t /*key*/, std::uint32_t state)
    {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
            SaverOf(data).ended_ = true;
        }
    }
    static void Entered(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                        wl_fixed_t y)
    {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        WaylandSaver& saver = SaverOf(data);
        saver.pointerEntered_ = serial;
        saver.pointer_.Entered(Whose(saver, surface), serial);
        saver.moves_.EnteredAt(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Left(void* data, wl_pointer* /*pointer*/, std::uint32_t serial, wl_surface* surface)
    {
        WaylandSaver& saver = SaverOf(data);
        saver.pointer_.Left(Whose(saver, surface), serial, TimerQueue::Now());
    }
    static void Moved(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y)
    {
        WaylandSaver& saver = SaverOf(data);
        if (saver.moves_.MovedTo(wl_fixed_to_double(x), wl_fixed_to_double(y))) {
            saver.ended_ = true;
        }
    }
    static void Button(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                       std::uint32_t /*button*/, std::uint32_t state)
    {
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            SaverOf(data).ended_ = true;
        }
    }
    // The wheel ends it as a click does, and so does a touch.
    static void Scrolled(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/,
                         wl_fixed_t /*value*/)
    {
        SaverOf(data).ended_ = true;
    }
    static void Touched(void* data, wl_touch* /*touch*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                        wl_surface* /*surface*/, std::int32_t /*id*/, wl_fixed_t /*x*/, wl_fixed_t /*y*/)
    {
        SaverOf(data).ended_ = true;
    }
};

namespace {

// Bound at version 1: the later versions' events never come.
const wl_keyboard_listener kKeyboardListener = [] {
    wl_keyboard_listener listener{};
    listener.keymap = ignored::Keymap;
    listener.enter = SaverEvents::KeyboardEntered;
    listener.leave = SaverEvents::KeyboardLeft;
    listener.key = SaverEvents::Key;
    listener.modifiers = ignored::Modifiers;
    return listener;
}();
const wl_pointer_listener kPointerListener = [] {
    wl_pointer_listener listener{};
    listener.enter = SaverEvents::Entered;
    listener.leave = SaverEvents::Left;
    listener.motion = SaverEvents::Moved;
    listener.button = SaverEvents::Button;
    listener.axis = SaverEvents::Scrolled;
    return listener;
}();
const wl_touch_listener kTouchListener = [] {
    wl_touch_listener listener{};
    listener.down = SaverEvents::Touched;
    listener.up = ignored::TouchUp;
    listener.motion = ignored::TouchMoved;
    listener.frame = ignored::TouchFrame;
    listener.cancel = ignored::TouchCancelled;
    return listener;
}();

}  // namespace

WaylandSaver::WaylandSaver(wl_compositor* compositor, wl_shm* shm, xdg_wm_base* shell, zwlr_layer_shell_v1* layers,
                           const std::vector<wl_output*>& outputs, wl_seat* seat, std::string title, std::string appId,
                           bool& ended, std::string& failure)
    : compositor_(compositor), shm_(shm), shell_(shell), layers_(layers), title_(std::move(title)),
      appId_(std::move(appId)), failure_(failure), ended_(ended)
{
    for (wl_output* output : outputs) {
        AddCover(output);
    }
    if (seat != nullptr) {
        devices_ = std::make_unique<SeatDevices>(seat,
                                                 SeatDevices::Listeners{.keyboard = &kKeyboardListener,
                                                                        .pointer = &kPointerListener,
                                                                        .touch = &kTouchListener},
                                                 this);
    }
}

void WaylandSaver::AddCover(wl_output* output)
{
    auto cover = std::make_unique<Cover>(compositor_, output, shm_, failure_, ended_);
    if (layers_ != nullptr) {
        wayland::MakeOverlay(cover->role, layers_, cover->owned.surface, output, appId_, false, &kLayerCoverListener,
                             cover.get());
    } else {
        wayland::MakeFullScreenToplevel(cover->role, shell_, cover->owned.surface, output, title_, appId_,
                                        {&kCoverSurfaceListener, &kCoverListener, cover.get()});
    }
    wl_surface_commit(cover->owned.surface);
    covers_.push_back(std::move(cover));
}

void WaylandSaver::Uncover(const wl_output* output)
{
    std::erase_if(covers_, [output](const auto& c) { return c->output == output; });
}

void WaylandSaver::AnimationMoved(std::uint64_t now)
{
    keyboard_.Moved(now);
    pointer_.Moved(now);
}

void WaylandSaver::CoverNewOutputs(const std::vector<wl_output*>& outputs, const wl_output* animation)
{
    for (wl_output* output : outputs) {
        const bool covered =
            output == animation ||
            std::any_of(covers_.begin(), covers_.end(), [output](const auto& c) { return c->output == output; });
        if (!covered) {
            AddCover(output);
        }
    }
}

void WaylandSaver::OutputsChanged(std::uint64_t changes)
{
    if (changes == outputChanges_) {
        return;
    }
    outputChanges_ = changes;
    wl_pointer* pointer = devices_ != nullptr ? devices_->Pointer() : nullptr;
    if (pointer != nullptr && pointerEntered_ != 0) {
        wl_pointer_set_cursor(pointer, pointerEntered_, nullptr, 0, 0);
    }
}

bool WaylandSaver::LostTheFocus(std::uint64_t now)
{
    // Both asked, so that each keeps its own time.
    const bool keyboard = keyboard_.Lost(now, devices_ != nullptr && devices_->HasKeyboard());
    const bool pointer = pointer_.Lost(now, false);
    return keyboard || pointer;
}

void WaylandSaver::Shown(std::uint64_t now)
{
    keyboard_.Shown(now);
    pointer_.Shown(now);
}

WaylandSaver::~WaylandSaver()
{
    devices_.reset();
    covers_.clear();
}

}  // namespace platform
