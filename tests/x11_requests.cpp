// The image requests of a client, from the X server's record
// (x11_requests.h).
#include "x11_requests.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

// After Xlib, whose types it takes.
#include <X11/extensions/record.h>

#include <chrono>
#include <stdexcept>

namespace x11test {

namespace {

// MIT-SHM's PutImage, as its protocol numbers it.
constexpr unsigned char kShmPutImage = 3;

void Take(char* tally, XRecordInterceptData* intercepted)
{
    auto* counts = reinterpret_cast<RecordTally*>(tally);
    if (intercepted->category == XRecordFromClient && intercepted->data != nullptr) {
        if (intercepted->data[0] == X_NoOperation) {
            ++counts->markers;
        } else {
            ++counts->images;
        }
    }
    XRecordFreeData(intercepted);
}

}  // namespace

ImageRequests::ImageRequests(const std::string& name, unsigned long window)
{
    control_ = XOpenDisplay(name.c_str());
    data_ = XOpenDisplay(name.c_str());
    int major = 0;
    int minor = 0;
    if (control_ == nullptr || data_ == nullptr || XRecordQueryVersion(control_, &major, &minor) == 0) {
        if (control_ != nullptr) {
            XCloseDisplay(control_);
        }
        if (data_ != nullptr) {
            XCloseDisplay(data_);
        }
        throw std::runtime_error("no RECORD extension to count requests with on display " + name);
    }
    int shm = 0;
    int event = 0;
    int error = 0;
    const bool hasShm = XQueryExtension(control_, "MIT-SHM", &shm, &event, &error) != 0;
    // This count's own marker: a window of this connection's, whose
    // client's NoOperation requests say how far the record has come.
    marker_ = XCreateSimpleWindow(control_, DefaultRootWindow(control_), 0, 0, 1, 1, 0, 0, 0);
    XRecordRange* images = XRecordAllocRange();
    images->core_requests.first = X_PutImage;
    images->core_requests.last = X_PutImage;
    if (hasShm) {
        images->ext_requests.ext_major.first = static_cast<unsigned char>(shm);
        images->ext_requests.ext_major.last = static_cast<unsigned char>(shm);
        images->ext_requests.ext_minor.first = kShmPutImage;
        images->ext_requests.ext_minor.last = kShmPutImage;
    }
    XRecordRange* markers = XRecordAllocRange();
    markers->core_requests.first = X_NoOperation;
    markers->core_requests.last = X_NoOperation;
    XRecordRange* ranges[] = {images, markers};
    XRecordClientSpec clients[] = {window, marker_};
    context_ = XRecordCreateContext(control_, 0, clients, 2, ranges, 2);
    XFree(images);
    XFree(markers);
    XSync(control_, False);
    thread_ = std::thread([this] { XRecordEnableContext(data_, context_, Take, reinterpret_cast<char*>(&tally_)); });
    // Counting from here on: the marker comes back once the context is on.
    while (tally_.markers.load() == 0) {
        XNoOp(control_);
        XSync(control_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    tally_.images = 0;
}

ImageRequests::~ImageRequests()
{
    XRecordDisableContext(control_, context_);
    XSync(control_, False);
    thread_.join();
    XRecordFreeContext(control_, context_);
    XDestroyWindow(control_, marker_);
    XCloseDisplay(control_);
    XCloseDisplay(data_);
}

std::int64_t ImageRequests::Count()
{
    const std::int64_t before = tally_.markers.load();
    XNoOp(control_);
    XSync(control_, False);
    // The server records in order: once the marker has come, every image
    // that it took before it has.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (tally_.markers.load() == before && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (tally_.markers.load() == before) {
        throw std::runtime_error("the X server's record never came");
    }
    return tally_.images.load();
}

}  // namespace x11test
