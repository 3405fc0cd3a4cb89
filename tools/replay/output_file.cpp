// The output file's life: its target checked, then either a temporary
// file beside it that Place() renames over it, or the target itself
// written in place; links are followed as link_target.h says, and the
// temporary files are listed for removal by pending_removal.h.
#include "output_file.h"

#include "link_target.h"
#include "options.h"
#include "pending_removal.h"
#include "quoted.h"
#include "temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace replay {

namespace {

constexpr char kStandardOutput[] = "standard output";

// The longest name that the folder takes, for the temporary one beside a
// target.
std::size_t MostNameLength(const std::string& directory)
{
    const long most = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<std::size_t>(most) : std::size_t{255};
}

}  // namespace

OutputFile::OutputFile(std::string path) : name_(std::move(path))
{
    WatchEndingSignals();
    if (name_ == "-") {
        name_ = kStandardOutput;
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
    if (const int descriptor = DescriptorNamed(reached); descriptor != kNoDescriptor) {
        OpenDescriptor(reached, descriptor);
        return;
    }
    struct stat status {};
    const bool replacing = stat(reached.c_str(), &status) == 0;
    if (replacing) {
        CheckReplaceable(reached, status);
        if (!S_ISREG(status.st_mode)) {
            WriteInPlace(open(reached.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
            return;
        }
    } else if (errno != ENOENT) {
        Fail(errno);
    }
    MakeTemporary(reached, replacing ? &status : nullptr);
}

void OutputFile::CheckReplaceable(const std::string& reached, const struct stat& status) const
{
    if (S_ISDIR(status.st_mode)) {
        Fail(EISDIR);
    }
    // A file that `>` could not write is not replaced either.
    if (access(reached.c_str(), W_OK) != 0) {
        Fail(errno);
    }
    if (S_ISREG(status.st_mode) && ReplacementRefused(reached, status.st_uid)) {
        Fail(EPERM, "another user's file in a sticky folder is replaced only by its owner or the folder's");
    }
}

void OutputFile::MakeTemporary(const std::string& reached, const struct stat* replaced)
{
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
    const int fd = MakeListedTemporary(temporary, slot_);
    if (fd < 0) {
        FailInFolder(errno, directory);
    }
    temporary_ = std::move(temporary);
    target_ = reached;
    if (replaced != nullptr) {
        GiveModeOf(fd, *replaced);
    } else {
        GiveUsualMode(fd);
    }
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // No destructor runs for a constructor that throws.
        const int error = errno;
        close(fd);
        unlink(temporary_.c_str());
        ForgetPending(slot_);
        Fail(error);
    }
}

void OutputFile::OpenDescriptor(const std::string& reached, int descriptor)
{
    // This process's own is that descriptor, shared: what the shell opened
    // it with (`>>`'s O_APPEND, the offset) holds for what is written.
    // Another process's is opened anew, appending so that what its file
    // holds stays.
    int fd = -1;
#if defined(__wasi__)
    // WASI names no descriptors (DescriptorNamed()).
    static_cast<void>(descriptor);
    fd = open(reached.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
#else
    if (descriptor >= 0) {
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            Fail(EBADF);
        }
        fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    } else {
        fd = open(reached.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    }
#endif
    WriteInPlace(fd);
}

void OutputFile::WriteInPlace(int fd)
{
    if (fd < 0) {
        Fail(errno);
    }
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        const int error = errno;
        close(fd);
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
    ForgetPending(slot_);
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
    ForgetPending(slot_);
}

void OutputFile::FailInFolder(int errorNumber, const std::string& directory) const
{
    // The folder is named: the file itself may be writable, but the new
    // one is made beside it and renamed over it.
    std::string folder = directory.empty() ? "." : directory;
    if (folder.size() > 1) {
        folder.pop_back();
    }
    struct stat status {};
    const bool ofTheFolder = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS ||
                             (errorNumber == ENOENT && stat(folder.c_str(), &status) == 0);
    if (!ofTheFolder) {
        Fail(errorNumber);
    }
    // A folder that is there but makes no files (/proc, say) gives
    // ENOENT, which would say that the file is missing.
    const std::string why = "its folder " + Quoted(folder) + " takes no new files" +
                            (errorNumber == ENOENT ? std::string() : std::string(": ") + std::strerror(errorNumber));
    Fail(errorNumber, why.c_str());
}

void OutputFile::Fail(int errorNumber, const char* why) const
{
    if (errorNumber == EPIPE) {
        EndAsReaderGone();
    }
    const std::string message = "cannot write " + (name_ == kStandardOutput ? name_ : Quoted(name_)) + ": " +
                                (why != nullptr ? why : std::strerror(errorNumber));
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
