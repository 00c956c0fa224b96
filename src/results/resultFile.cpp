#include "results/resultFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pulldist {

ResultFile::ResultFile(std::string path) : path_(std::move(path)) {
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("cannot open");
}

ResultFile::~ResultFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ResultFile::fail(const char* what) {
    if (!failed_) std::fprintf(stderr, "pulldist: %s %s: %s\n", what, path_.c_str(), std::strerror(errno));
    failed_ = true;
}

void ResultFile::row(const std::string& text) {
    if (failed_ || fd_ < 0) return;
    // Each row goes to the file as soon as it is complete.
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            fail("cannot write");
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

bool ResultFile::close() {
    if (fd_ >= 0) {
        const int status = ::close(fd_);
        fd_ = -1;
        if (status != 0) fail("cannot write");
    }
    return !failed_;
}

bool makeResultDirectory(const char* name) {
    if (::mkdir(name, 0775) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "pulldist: cannot create directory %s: %s\n", name, std::strerror(errno));
    return false;
}

}  // namespace pulldist
