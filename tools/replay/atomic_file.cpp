#include "atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace replay {

namespace {

// The temporary files in progress, for the interrupt handler: fixed
// buffers, since a signal handler may not allocate.
constexpr int kSlots = 8;
constexpr std::size_t kPathMax = 4096;
char pending[kSlots][kPathMax];
volatile std::sig_atomic_t used[kSlots];

extern "C" void RemovePendingAndDie(int signal)
{
    for (int i = 0; i < kSlots; ++i) {
        if (used[i] != 0) {
            unlink(pending[i]);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

int Register(const std::string& path)
{
    static bool handlersInstalled = false;
    if (!handlersInstalled) {
        struct sigaction action {};
        action.sa_handler = RemovePendingAndDie;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaction(signal, &action, nullptr);
        }
        handlersInstalled = true;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (used[i] == 0 && path.size() < kPathMax) {
            std::memcpy(pending[i], path.c_str(), path.size() + 1);
            used[i] = 1;
            return i;
        }
    }
    return -1;
}

void Unregister(int slot)
{
    if (slot >= 0) {
        used[slot] = 0;
    }
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    const std::size_t slash = path_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (name.empty()) {
        Fail(EISDIR);
    }
    temporary_ = directory + "." + name + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        Fail(errno);
    }
    slot_ = Register(temporary_);
    // mkstemp makes the file private; the result gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        close(fd);
        unlink(temporary_.c_str());
        Unregister(slot_);
        Fail(error);
    }
}

AtomicFile::~AtomicFile()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        unlink(temporary_.c_str());
    }
    Unregister(slot_);
}

int AtomicFile::Descriptor() const
{
    return fileno(stream_);
}

void AtomicFile::Commit()
{
    std::FILE* stream = stream_;
    stream_ = nullptr;
    int error = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary_.c_str());
        Unregister(slot_);
        slot_ = -1;
        Fail(error);
    }
    Unregister(slot_);
    slot_ = -1;
}

void AtomicFile::Fail(int errorNumber) const
{
    throw WriteError("cannot write " + path_ + ": " + std::strerror(errorNumber));
}

}  // namespace replay
