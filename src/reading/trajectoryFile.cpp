#include "reading/trajectoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/userError.h"

namespace pulldist {

const char* const trajectoryFileName = "FR.txt";

namespace {
std::string reason() {
    return std::strerror(errno);
}

// What a file that is not a regular one is, for the message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return nullptr;
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string notRegular(const std::string& path, mode_t mode) {
    return "cannot read " + path + ": it is " + kindOf(mode) +
           "; pulldist reads the file once per stage and needs a regular file";
}
}  // namespace

TrajectoryFile::TrajectoryFile(const std::string& path) {
    // The type first: a socket cannot be opened at all, and a device need not
    // be opened to be refused.
    struct stat before;
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode) && !S_ISDIR(before.st_mode)) {
        throw UserError(notRegular(path, before.st_mode));
    }
    do {
        // Non-blocking, so that a FIFO without a writer cannot hold the open.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw UserError("cannot open " + path + ": " + reason());
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail("cannot examine " + path + ": " + reason());
    if (S_ISDIR(st.st_mode)) fail("cannot read " + path + ": " + std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) fail(notRegular(path, st.st_mode));
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    identity_.device = static_cast<std::uint64_t>(st.st_dev);
    identity_.inode = static_cast<std::uint64_t>(st.st_ino);
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    const off_t begin = ::lseek(fd_, 0, SEEK_SET);
    if (end < 0 || begin != 0) fail("cannot measure " + path + ": " + reason());
    identity_.size = static_cast<std::int64_t>(end);
    if (identity_.size == 0) fail(path + " is empty: expected one simulation step per line, six numbers each");
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

TrajectoryFile::~TrajectoryFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TrajectoryFile::fail(const std::string& message) {
    ::close(fd_);
    fd_ = -1;
    throw UserError(message);
}

void checkTrajectoryFile(const std::string& path) {
    TrajectoryFile file(path);
}

}  // namespace pulldist
