// What a client asks of the X server, seen by the server itself (the
// RECORD extension, which every X server has): how many images the client
// that made a window puts on the screen, as a program presents its frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for a display

namespace x11test {

// What the record has brought so far, as its reading thread counts it.
struct RecordTally {
    std::atomic<std::int64_t> images{0};
    std::atomic<std::int64_t> markers{0};
};

class ImageRequests {
public:
    // Starts counting, on display `name`, the image requests (the core
    // PutImage and MIT-SHM's) of the client that made `window`. Throws
    // std::runtime_error where the display or RECORD cannot be had.
    ImageRequests(const std::string& name, unsigned long window);
    ~ImageRequests();
    ImageRequests(const ImageRequests&) = delete;
    ImageRequests& operator=(const ImageRequests&) = delete;

    // How many the server has taken since the count began, every one that
    // it took before this call included: a marker of this count's own is
    // sent, and waited for in the record.
    std::int64_t Count();

private:
    _XDisplay* control_ = nullptr;
    _XDisplay* data_ = nullptr;
    unsigned long marker_ = 0;
    unsigned long context_ = 0;
    RecordTally tally_;
    std::thread thread_;
};

}  // namespace x11test
