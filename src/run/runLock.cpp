#include "run/runLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/userError.h"

namespace pulldist {

namespace {
// The process number the holder wrote, or "" when it cannot be read.
std::string holderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    return pid;
}
}  // namespace

RunLock::RunLock(const std::string& folder) {
    const std::string path = folder == "." ? std::string(lockFileName) : folder + "/" + lockFileName;
    // Never through a symbolic link, so that no file outside the folder is
    // created or locked.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0) throw UserError("cannot open the lock file " + path + ": " + std::strerror(errno));
    int status;
    do {
        status = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        const int error = errno;
        const std::string holder = error == EWOULDBLOCK ? holderOf(fd_) : "";
        ::close(fd_);
        fd_ = -1;
        if (error != EWOULDBLOCK) throw UserError("cannot lock " + path + ": " + std::strerror(error));
        throw UserError("another pulldist run" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                        " is working in " + (folder == "." ? std::string("this folder") : folder) +
                        " and holds " + path + "; wait until it ends, or run in another folder");
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        ssize_t ignored = ::pwrite(fd_, pid.data(), pid.size(), 0);
        (void)ignored;
    }
}

RunLock::~RunLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace pulldist
