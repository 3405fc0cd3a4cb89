// The temporary file beside a target, and its mode (temporary_file.h).
#include "temporary_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace replay {

#if defined(__wasi__)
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
#else
int MakeTemporary(std::string& name)
{
    return mkstemp(name.data());
}

// mkstemp makes the file private.
void GiveUsualMode(int fd)
{
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

void GiveModeOf(int fd, const struct stat& replaced)
{
    if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        // Neither: the file keeps the user's own owner and group, as a new
        // one would.
    }
    fchmod(fd, replaced.st_mode & 07777);
}
#endif

}  // namespace replay
