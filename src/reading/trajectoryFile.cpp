#include "reading/trajectoryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// FNV-1a over `size` bytes from `offset`, read with pread; 0 for bytes that
// cannot be read, which no file of bytes gives in practice.
std::uint64_t hashOf(int fd, std::int64_t offset, std::int64_t size, std::uint64_t hash) {
    char bytes[4096];
    std::int64_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes, static_cast<std::size_t>(size - got), static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        for (ssize_t k = 0; k < n; ++k) hash = (hash ^ static_cast<unsigned char>(bytes[k])) * 0x100000001b3u;
        got += n;
    }
    return hash;
}

constexpr std::int64_t sampledBytes = 4096;

std::uint64_t sampleOf(int fd, std::int64_t size) {
    const std::int64_t n = std::min(size, sampledBytes);
    return hashOf(fd, size - n, n, hashOf(fd, 0, n, 0xcbf29ce484222325u));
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
    identity_.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity_.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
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

FileIdentity TrajectoryFile::recordedIdentity() const {
    FileIdentity recorded = identity_;
    recorded.sample = sampleOf(fd_, identity_.size);
    return recorded;
}

void TrajectoryFile::checkUnchanged(const FileIdentity& first, const std::string& path,
                                    const std::string& when) const {
    const std::string stop = ": stopping, no result file is written";
    struct stat open, named;
    if (::fstat(fd_, &open) != 0) throw UserError("cannot examine " + path + when + ": " + reason() + stop);
    const bool sameName = ::stat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    if (!sameName || static_cast<std::uint64_t>(open.st_dev) != first.device ||
        static_cast<std::uint64_t>(open.st_ino) != first.inode) {
        throw UserError(path + " was replaced by another file" + when + stop);
    }
    const std::int64_t size = static_cast<std::int64_t>(open.st_size);
    if (size < first.size) {
        throw UserError(path + " shrank from " + std::to_string(first.size) + " to " + std::to_string(size) +
                        " bytes" + when + stop);
    }
    const bool modified = static_cast<std::int64_t>(open.st_mtim.tv_sec) != first.modifiedSeconds ||
                          static_cast<std::int64_t>(open.st_mtim.tv_nsec) != first.modifiedNanoseconds;
    if (modified && size == first.size) {
        throw UserError(path + " was modified" + when + " (the same size, a new modification time)" + stop);
    }
    if (modified && sampleOf(fd_, first.size) != first.sample) {
        throw UserError(path + " was rewritten" + when + " (the bytes read before are no longer there)" + stop);
    }
}

}  // namespace pulldist
