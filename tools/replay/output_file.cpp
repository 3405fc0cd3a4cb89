#include "output_file.h"

#include "options.h"

#include <atomic>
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
constexpr std::size_t kPathMax = 4096;
char pending[OutputFile::kMaxOpen][kPathMax];
#if defined(__wasi__)
bool used[OutputFile::kMaxOpen];
#else
volatile std::sig_atomic_t used[OutputFile::kMaxOpen];
#endif

void RemovePending()
{
    for (int i = 0; i < OutputFile::kMaxOpen; ++i) {
        if (used[i] != 0) {
            unlink(pending[i]);
        }
    }
}

#if defined(__wasi__)
// WASI delivers no signals, and has neither mkstemp nor file modes: the
// name's last six characters become random ones until a new file is made.
void InstallHandlers() {}

struct HeldSignals {};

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

void GiveModeOf(int /*fd*/, const struct stat& /*replaced*/) {}

bool Unguarded(const std::string& /*link*/, uid_t /*owner*/)
{
    return false;
}
#else
extern "C" void RemovePendingAndDie(int signal)
{
    RemovePending();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The signals that end a run, and so its temporary files: each one that
// the caller left ignored stays ignored (nohup's SIGHUP, a background
// job's SIGINT), as it would for any other program.
constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void InstallHandlers()
{
    struct sigaction action {};
    action.sa_handler = RemovePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEnding) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

// Made and registered with the ending signals held back, so that none can
// come between the file's making and its registration and leave it behind.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : kEnding) {
            sigaddset(&ending, signal);
        }
        sigprocmask(SIG_BLOCK, &ending, &before_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_{};
};

int MakeTemporary(std::string& name)
{
    return mkstemp(name.data());
}

// mkstemp makes the file private; a new file gets the usual mode.
void GiveUsualMode(int fd)
{
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// The file that replaces another keeps what `>` would have kept: its
// mode, and its owner and group as far as the user may give them (root
// may give any; others their own group only).
void GiveModeOf(int fd, const struct stat& replaced)
{
    if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        static_cast<void>(fchown(fd, static_cast<uid_t>(-1), replaced.st_gid));
    }
    fchmod(fd, replaced.st_mode & 07777);
}

// The kernel's rule for links in shared folders (fs.protected_symlinks),
// whatever the system sets: in a sticky, world-writable folder such as
// /tmp, a link is followed only when its owner is the user or the folder's
// owner, so that another user's link cannot point a run at a file that
// they could not write themselves.
bool Unguarded(const std::string& link, uid_t owner)
{
    const std::size_t slash = link.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : link.substr(0, slash);
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        return false;
    }
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return shared && owner != geteuid() && owner != status.st_uid;
}
#endif

void InstallHandlersOnce()
{
    static bool installed = false;
    if (!installed) {
        InstallHandlers();
        installed = true;
    }
}

int FreeSlot()
{
    for (int i = 0; i < OutputFile::kMaxOpen; ++i) {
        if (used[i] == 0) {
            return i;
        }
    }
    return -1;
}

void Register(int slot, const std::string& path)
{
    std::memcpy(pending[slot], path.c_str(), path.size() + 1);
    // The handler must see the whole name once it sees the slot in use.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    used[slot] = 1;
}

void Unregister(int& slot)
{
    if (slot >= 0) {
        used[slot] = 0;
        slot = -1;
    }
}

// The path that writing through `path` reaches: symbolic links followed,
// up to the system's usual depth, to a name that may not exist yet. On
// failure, an empty string with errno set.
std::string FollowLinks(std::string path, bool* refused = nullptr)
{
    constexpr int kMaxLinks = 40;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            return errno == ENOENT ? path : std::string();
        }
        if (!S_ISLNK(status.st_mode)) {
            return path;
        }
        if (Unguarded(path, status.st_uid)) {
            if (refused != nullptr) {
                *refused = true;
            }
            errno = EACCES;
            return {};
        }
        std::string target(kPathMax, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) >= target.size()) {
            errno = ENAMETOOLONG;
            return {};
        }
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (target.starts_with('/') || slash == std::string::npos) {
            path = target;
        } else {
            path.resize(slash + 1);
            path += target;
        }
    }
    errno = ELOOP;
    return {};
}

// The longest name that the folder takes, for the temporary one beside a
// target.
std::size_t MostNameLength(const std::string& directory)
{
    const long most = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<std::size_t>(most) : std::size_t{255};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    // The file itself where it exists (the same device and inode), else
    // the same name in the same folder.
    const auto identity = [](const std::string& path, std::string& name) {
        const std::string reached = FollowLinks(path);
        struct stat status {};
        if (!reached.empty() && stat(reached.c_str(), &status) == 0) {
            name.clear();
            return std::pair{status.st_dev, status.st_ino};
        }
        const std::size_t slash = reached.rfind('/');
        name = slash == std::string::npos ? reached : reached.substr(slash + 1);
        const std::string folder = slash == std::string::npos ? "." : reached.substr(0, slash + 1);
        if (stat(folder.c_str(), &status) != 0) {
            name = reached;
            return std::pair{dev_t{}, ino_t{}};
        }
        return std::pair{status.st_dev, status.st_ino};
    };
    if (a == "-" || b == "-") {
        return a == b;
    }
    std::string nameA;
    std::string nameB;
    return identity(a, nameA) == identity(b, nameB) && nameA == nameB;
}

OutputFile::OutputFile(std::string path) : name_(std::move(path))
{
    InstallHandlersOnce();
    if (name_ == "-") {
        name_ = "standard output";
        stream_ = stdout;
        return;
    }
    bool refused = false;
    const std::string reached = FollowLinks(name_, &refused);
    if (reached.empty()) {
        Fail(errno, refused ? "a symbolic link in a sticky, world-writable folder, owned neither by you nor by the "
                              "folder's owner, is not followed"
                            : nullptr);
    }
    struct stat status {};
    const bool replacing = stat(reached.c_str(), &status) == 0;
    if (replacing) {
        if (S_ISDIR(status.st_mode)) {
            Fail(EISDIR);
        }
        // A file that `>` could not write is not replaced either.
        if (access(reached.c_str(), W_OK) != 0) {
            Fail(errno);
        }
        if (!S_ISREG(status.st_mode)) {
            const int fd = open(reached.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                Fail(errno);
            }
            stream_ = fdopen(fd, "wb");
            if (stream_ == nullptr) {
                const int error = errno;
                close(fd);
                Fail(error);
            }
            return;
        }
    } else if (errno != ENOENT) {
        Fail(errno);
    }

    const std::size_t slash = reached.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : reached.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? reached : reached.substr(slash + 1);
    if (name.empty()) {
        Fail(EISDIR);
    }
    // ".NAME.tmp-XXXXXX", the name cut short where the folder's limit
    // would not take it whole.
    constexpr std::size_t kAdded = sizeof(".") - 1 + sizeof(".tmp-XXXXXX") - 1;
    const std::size_t most = MostNameLength(directory);
    const std::string kept = name.size() + kAdded > most ? name.substr(0, most - kAdded) : name;
    std::string temporary = directory + "." + kept + ".tmp-XXXXXX";
    if (temporary.size() >= kPathMax) {
        Fail(ENAMETOOLONG);
    }
    const int slot = FreeSlot();
    if (slot < 0) {
        Fail(EMFILE);
    }
    int fd = -1;
    {
        [[maybe_unused]] const HeldSignals held;
        fd = MakeTemporary(temporary);
        if (fd >= 0) {
            Register(slot, temporary);
        }
    }
    if (fd < 0) {
        Fail(errno);
    }
    slot_ = slot;
    temporary_ = std::move(temporary);
    target_ = reached;
    if (replacing) {
        GiveModeOf(fd, status);
    } else {
        GiveUsualMode(fd);
    }
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // No destructor runs for a constructor that throws.
        const int error = errno;
        close(fd);
        unlink(temporary_.c_str());
        Unregister(slot_);
        Fail(error);
    }
}

OutputFile::~OutputFile()
{
    if (stream_ != nullptr && stream_ != stdout) {
        std::fclose(stream_);
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
    Unregister(slot_);
}

void OutputFile::Finish()
{
    std::FILE* stream = stream_;
    stream_ = nullptr;
    int error = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (stream != stdout && std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        Fail(error);
    }
}

void OutputFile::Place()
{
    if (temporary_.empty()) {
        return;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
    }
    temporary_.clear();
    Unregister(slot_);
}

void OutputFile::Fail(int errorNumber, const char* why) const
{
    const std::string message = "cannot write " + name_ + ": " + (why != nullptr ? why : std::strerror(errorNumber));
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
