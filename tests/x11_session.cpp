// The private X display of the tests (x11_session.h).
#include "x11_session.h"

#include "scratch.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace x11test {

namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while a test looks at them (a program starting, a
// prefix being set up): a request about one that has just gone fails with
// BadWindow, which Xlib's default handler would turn into the end of the
// test. The look-ups treat such a window as absent instead.
int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/)
{
    return 0;
}

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// The 32-bit items of `window`'s `property`, of `type`, at most `most` of
// them (each in a long, as Xlib gives them); empty when the window has no
// such property.
std::vector<unsigned long> ReadProperty(Display* display, ::Window window, Atom property, Atom type, long most)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, most, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

}  // namespace

Session::Session(Manager manager, int depth, const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0) {
        Fail("pipe failed");
    }
    // The server picks a free display itself and writes its number to the
    // pipe: Xvfb, with one output, or Xorg's dummy driver, with several.
    const bool twoMonitors = screen == kTwoMonitors;
    if (twoMonitors) {
        server_.emplace(std::vector<std::string>{"Xorg", "-config", PARTICULES_XORG_TWO_MONITORS, "-displayfd",
                                                 std::to_string(fds[1]), "-nolisten", "tcp", "-noreset", "-logfile",
                                                 scratch::NewFile("xorg-log")},
                        "", "/dev/null");
    } else {
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                 screen + "x" + std::to_string(depth), "-nolisten", "tcp", "-noreset"},
                        "", "/dev/null");
    }
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    while (poll(&wait, 1, 20000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Fail(twoMonitors ? "Xorg did not start" : "Xvfb did not start");
    }
    name_ = ":" + number;
    if (twoMonitors) {
        // The second output beside the first, and a full probe, after
        // which every client (Wine's cheaper query too) sees both.
        for (const std::vector<std::string>& xrandr :
             {std::vector<std::string>{"xrandr", "--addmode", "DUMMY1", "1280x1024"},
              {"xrandr", "--output", "DUMMY1", "--mode", "1280x1024", "--pos", "1280x0"},
              {"xrandr"}}) {
            if (Process(xrandr, name_, "/dev/null", "/dev/null").Wait(std::chrono::seconds(20)) != 0) {
                Fail("xrandr could not make Xorg's second monitor");
            }
        }
    }
    XSetErrorHandler(IgnoreErrors);
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
        Fail("cannot open Xvfb's display " + name_);
    }
    if (manager != Manager::Bare) {
        std::vector<std::string> command{"openbox", "--sm-disable"};
        if (manager == Manager::I3) {
            // A config as i3's own starts, but with no bar: its header
            // line, without which i3 reads an old config and shows its
            // error bar above the tiles.
            const std::string config = scratch::NewFile("i3-config");
            std::ofstream(config) << "# i3 config file (v4)\nfont pango:monospace 8\n";
            command = {"i3", "-c", config};
        }
        manager_.emplace(command, name_, "/dev/null");
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (ReadProperty(display_, DefaultRootWindow(display_), check, XA_WINDOW, 1).size() != 1) {
            if (Clock::now() > deadline) {
                Fail(command.front() + " did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Openbox names itself before it has finished starting, and a
        // window mapped in between may never be mapped (SDL then waits for
        // it for ever). A window of the test's own, mapped again until
        // openbox shows it, proves that openbox handles requests.
        const ::Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        for (;;) {
            XMapWindow(display_, probe);
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, probe, &attributes) != 0 && attributes.map_state == IsViewable) {
                break;
            }
            if (Clock::now() > deadline) {
                Fail(command.front() + " does not map windows");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XDestroyWindow(display_, probe);
        XSync(display_, False);
    }
}

Session::~Session()
{
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    manager_.reset();
    server_.reset();
}

std::optional<XWindow> Session::FindWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Every mapped window, at any depth: openbox reparents clients
        // into frames.
        std::vector<::Window> pending{DefaultRootWindow(display_)};
        while (!pending.empty()) {
            const ::Window window = pending.back();
            pending.pop_back();
            char* name = nullptr;
            if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
                const bool match = title == name;
                XFree(name);
                XWindowAttributes attributes;
                if (match && XGetWindowAttributes(display_, window, &attributes) != 0 &&
                    attributes.map_state == IsViewable) {
                    return window;
                }
            }
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
                pending.insert(pending.end(), children, children + count);
                if (children != nullptr) {
                    XFree(children);
                }
            }
        }
        if (Clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Geometry Session::GetGeometry(XWindow window)
{
    Geometry geometry;
    ::Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &geometry.x, &geometry.y, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    geometry.width = attributes.width;
    geometry.height = attributes.height;
    const std::vector<unsigned long> extents =
        ReadProperty(display_, window, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4);
    if (extents.size() == 4) {
        geometry.left = static_cast<long>(extents[0]);
        geometry.right = static_cast<long>(extents[1]);
        geometry.top = static_cast<long>(extents[2]);
        geometry.bottom = static_cast<long>(extents[3]);
    }
    return geometry;
}

std::vector<std::uint32_t> Session::Capture(XWindow window, int& width, int& height)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    width = attributes.width;
    height = attributes.height;
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        width = height = 0;
        return pixels;
    }
    // Each channel as 8 bits, whatever the screen's depth keeps of it.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) {
            return 0u;
        }
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) {
            ++shift;
        }
        const unsigned long most = mask >> shift;
        return static_cast<unsigned>((((pixel & mask) >> shift) * 255u + most / 2) / most);
    };
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels.push_back((channel(pixel, image->red_mask) << 16) | (channel(pixel, image->green_mask) << 8) |
                             channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return pixels;
}

void Session::RequestClose(XWindow window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // a pager or tool asks, not the application
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

void Session::ResizeClient(XWindow window, int width, int height)
{
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

}  // namespace x11test

namespace x11test {

void Session::Iconify(XWindow window)
{
    XIconifyWindow(display_, window, DefaultScreen(display_));
    XFlush(display_);
}

void Session::Restore(XWindow window)
{
    XMapRaised(display_, window);
    XFlush(display_);
}

XWindow Session::Cover(int x, int y, int width, int height)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display_, DefaultScreen(display_));
    const XWindow cover = XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, nullptr,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XFlush(display_);
    return cover;
}

void Session::Uncover(XWindow cover)
{
    XDestroyWindow(display_, cover);
    XFlush(display_);
}

void Session::ResizeCover(XWindow cover, int width, int height)
{
    XResizeWindow(display_, cover, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

void Session::MovePointer(int x, int y)
{
    XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XFlush(display_);
}

void Session::Focus(XWindow window)
{
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

XWindow Session::Root() const
{
    return DefaultRootWindow(display_);
}

std::string Session::Title(XWindow window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

std::string Session::WindowClass(XWindow window)
{
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(display_, window, &hint) != 0) {
        name = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}

std::vector<int> Session::IconSizes(XWindow window)
{
    const std::vector<unsigned long> icons =
        ReadProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), XA_CARDINAL, 1L << 24);
    std::vector<int> sizes;
    for (std::size_t at = 0; at + 2 <= icons.size();) {
        const unsigned long width = icons[at];
        const unsigned long height = icons[at + 1];
        sizes.push_back(static_cast<int>(width));
        at += 2 + width * height;
    }
    return sizes;
}

void Session::Freeze()
{
    server_->Signal(SIGSTOP);
}

void Session::Thaw()
{
    server_->Signal(SIGCONT);
}

void Session::KillServer()
{
    server_->Signal(SIGKILL);
    server_->Wait(std::chrono::seconds(10));
    // Closing the connection would write to the dead server, and Xlib would
    // end the test. It is kept where leak checkers see it still referenced.
    static auto* const abandoned = new std::vector<_XDisplay*>;
    abandoned->push_back(display_);
    display_ = nullptr;
}

}  // namespace x11test
