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
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw UserError("cannot open " + path + ": " + reason());
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail("cannot examine " + path + ": " + reason());
    if (S_ISDIR(st.st_mode)) fail("cannot read " + path + ": " + std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) fail("cannot read " + path + ": not a regular file");
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    const off_t begin = ::lseek(fd_, 0, SEEK_SET);
    if (end < 0 || begin != 0) fail("cannot measure " + path + ": " + reason());
    size_ = static_cast<std::int64_t>(end);
    if (size_ == 0) fail(path + " is empty: expected one simulation step per line, six numbers each");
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
