/*
 * Writes go to a hidden temporary file beside the target, and Commit renames it over the target
 * once it has been flushed and closed without error. While a file is in progress its temporary
 * name also sits in a static table of slots, which the signal handler walks to delete leftovers.
 * The constructor takes a slot, and Commit or the destructor gives it back. A file that finds no
 * free slot is still written, but an interrupt does not remove its temporary.
 */
#include "atomic_file.h"

#include "options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(__wasi__)
#include <csignal>
#endif

namespace replay {

namespace {

// The temporary files in progress, for the interrupt handler: fixed
// buffers, since a signal handler may not allocate.
constexpr int kSlots = 8;
constexpr std::size_t kPathMax = 4096;
char pending[kSlots][kPathMax];
#if defined(__wasi__)
bool used[kSlots];
#else
volatile std::sig_atomic_t used[kSlots];
#endif

void RemovePending()
{
    for (int i = 0; i < kSlots; ++i) {
        if (used[i] != 0) {
            unlink(pending[i]);
        }
    }
}

#if defined(__wasi__)
// WASI delivers no signals, and has neither mkstemp nor file modes: the
// name's last six characters become random ones until a new file is made.
void InstallHandlers() {}

// Replaces the six X's in place, so the caller's string ends up naming the file made. O_EXCL makes
// an existing name fail with EEXIST, the one error worth another try; others go back at once with
// errno set for the caller.
int MakeTemporary(std::string& name)
{
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        unsigned char random[6];
        if (getentropy(random, sizeof random) != 0) {
            return -1;
        }
        for (std::size_t i = 0; i < sizeof random; ++i) {
            name[name.size() - sizeof random + i] = kLetters[random[i] % (sizeof kLetters - 1)];
        }
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

void GiveUsualMode(int /*fd*/) {}
#else
// Putting the default action back and raising the signal again lets the process die of that
// signal, so its parent sees an interrupt and not an ordinary exit.
extern "C" void RemovePendingAndDie(int signal)
{
    RemovePending();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallHandlers()
{
    struct sigaction action {};
    action.sa_handler = RemovePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

int MakeTemporary(std::string& name)
{
    return mkstemp(name.data());
}

// mkstemp makes the file private; the result gets the usual mode.
void GiveUsualMode(int fd)
{
    // The umask can be read only by setting it, so it is set and put straight back. A mask of 022
    // gives the file mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}
#endif

int Register(const std::string& path)
{
    static bool handlersInstalled = false;
    if (!handlersInstalled) {
        InstallHandlers();
        handlersInstalled = true;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (used[i] == 0 && path.size() < kPathMax) {
            // The path is copied before the slot is marked used, so a signal arriving in between
            // never makes the handler read a half-written name.
            std::memcpy(pending[i], path.c_str(), path.size() + 1);
            used[i] = 1;
            return i;
        }
    }
    return -1;
}

// Accepts -1, which Register returns when it has no slot to give.
void Unregister(int slot)
{
    if (slot >= 0) {
        used[slot] = 0;
    }
}

}  // namespace

// "out/run.gif" gets a temporary named "out/.run.gif.tmp-" and six characters. Sharing the
// target's directory keeps both on one file system, which rename needs. A path that is empty or
// ends in a slash has no file name and fails as a directory.
AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    const std::size_t slash = path_.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (name.empty()) {
        Fail(EISDIR);
    }
    temporary_ = directory + "." + name + ".tmp-XXXXXX";
    const int fd = MakeTemporary(temporary_);
    if (fd < 0) {
        Fail(errno);
    }
    slot_ = Register(temporary_);
    GiveUsualMode(fd);
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // The destructor does not run when a constructor throws, so the cleanup is done here.
        // errno is saved first because close and unlink may change it.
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
    // Cleared before anything can fail, so that the destructor does not close the stream a second
    // time.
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
    // The slot is given up only after the rename, so an interrupt before it still removes the
    // temporary. Once renamed, that name no longer exists and there is nothing to delete.
    Unregister(slot_);
    slot_ = -1;
}

void AtomicFile::Fail(int errorNumber) const
{
    const std::string message = "cannot write " + path_ + ": " + std::strerror(errorNumber);
#if defined(__cpp_exceptions)
    throw WriteError(message);
#else
    // Nothing unwinds to main: end as it would on a WriteError, with no
    // temporary file left behind.
    RemovePending();
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::exit(1);
#endif
}

}  // namespace replay
