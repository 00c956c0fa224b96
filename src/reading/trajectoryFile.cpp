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
}  // namespace

TrajectoryFile::TrajectoryFile(const std::string& path) {
    do {
        // Non-blocking, so that a FIFO without a writer cannot hold the open.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw UserError("cannot open " + path + ": " + reason());
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail("cannot examine " + path + ": " + reason());
    if (S_ISDIR(st.st_mode)) fail("cannot read " + path + ": " + std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) {
        const char* kind = S_ISFIFO(st.st_mode)   ? "a FIFO"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                         : "not a regular file";
        fail("cannot read " + path + ": it is " + std::string(kind) +
             "; pulldist reads the file once per stage and needs a regular file");
    }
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
