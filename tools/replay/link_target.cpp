// Where writing through a path lands (link_target.h).
#include "link_target.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#if !defined(__wasi__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace replay {

namespace {

constexpr std::size_t kMostPath = 4096;

#if defined(__wasi__)
// WASI has no owners: no link is another user's.
bool Unguarded(const std::string& /*link*/, uid_t /*owner*/)
{
    return false;
}
#else
// The folder that `path` names a file of: "." for a bare name.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's rule for links in shared folders (fs.protected_symlinks),
// whatever the system sets: in a sticky, world-writable folder such as
// /tmp, a link is followed only when its owner is the user or the folder's
// owner, so that another user's link cannot point a run at a file that
// they could not write themselves.
bool Unguarded(const std::string& link, uid_t owner)
{
    struct stat status {};
    if (stat(FolderOf(link).c_str(), &status) != 0) {
        return false;
    }
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return shared && owner != geteuid() && owner != status.st_uid;
}
#endif

}  // namespace

std::string FollowLinks(std::string path, bool* refused)
{
    constexpr int kMaxLinks = 40;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            return errno == ENOENT ? path : std::string();
        }
        if (!S_ISLNK(status.st_mode) || DescriptorNamed(path) != kNoDescriptor) {
            return path;
        }
        if (Unguarded(path, status.st_uid)) {
            if (refused != nullptr) {
                *refused = true;
            }
            errno = EACCES;
            return {};
        }
        std::string target(kMostPath, '\0');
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

#if defined(__wasi__)
int DescriptorNamed(const std::string& /*path*/)
{
    return kNoDescriptor;
}

bool ReplacementRefused(const std::string& /*path*/, uid_t /*owner*/)
{
    return false;
}
#else
int DescriptorNamed(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string number = slash == std::string::npos ? path : path.substr(slash + 1);
    if (slash == std::string::npos || number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return kNoDescriptor;
    }
    // Descriptor folders are procfs's only folders of links named by
    // numbers; /dev/fd is a link to this process's.
    const std::string folder = FolderOf(path);
    struct statfs system {};
    struct stat named {};
    struct stat own {};
    if (statfs(folder.c_str(), &system) != 0 || system.f_type != PROC_SUPER_MAGIC ||
        stat(folder.c_str(), &named) != 0) {
        return kNoDescriptor;
    }
    if (stat("/proc/self/fd", &own) == 0 && own.st_dev == named.st_dev && own.st_ino == named.st_ino) {
        return std::stoi(number);
    }
    return kAnotherProcessDescriptor;
}

bool ReplacementRefused(const std::string& path, uid_t owner)
{
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0) {
        return false;
    }
    const uid_t user = geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && user != 0 && owner != user && folder.st_uid != user;
}
#endif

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
#if defined(__wasi__)
    if (a == "-" || b == "-") {
        return a == b;
    }
    const std::string& spelledA = a;
    const std::string& spelledB = b;
#else
    const std::string spelledA = a == "-" ? "/dev/stdout" : a;
    const std::string spelledB = b == "-" ? "/dev/stdout" : b;
#endif
    std::string nameA;
    std::string nameB;
    return identity(spelledA, nameA) == identity(spelledB, nameB) && nameA == nameB;
}

}  // namespace replay
