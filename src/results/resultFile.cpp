#include "results/resultFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "common/stopSignals.h"
#include "common/userError.h"
#include "results/temporaryFiles.h"

namespace pulldist {

namespace {

std::string reason() {
    return std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A fresh name in `directory`, created exclusively: never an existing file.
// The name is on the list of temporaries before the file is on disk, so that
// a stop at any moment, on any thread, finds every temporary there.
int createTemporary(const std::string& directory, std::string& path, std::size_t& place) {
    static std::atomic<unsigned long> sequence{0};
    for (;;) {
        path = directory + "/" + temporaryPrefix + std::to_string(::getpid()) + "-" + std::to_string(sequence++);
        const int fd = createTemporaryFile(path, place);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

void removeLeftTemporaries(const std::string& directory) {
    DIR* d = ::opendir(directory.c_str());
    if (!d) return;
    const std::size_t prefixLength = std::strlen(temporaryPrefix);
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, temporaryPrefix, prefixLength) == 0) {
            ::unlinkat(::dirfd(d), e->d_name, 0);
        }
    }
    ::closedir(d);
}

}  // namespace

ResultSet::ResultSet(std::string root) : root_(std::move(root)) {}

ResultSet::~ResultSet() {
    for (const Finished& f : finished_) {
        if (f.place == static_cast<std::size_t>(-1)) continue;
        ::unlink(f.temporary.c_str());
        forgetTemporary(f.place);
    }
    freeForgottenTemporaries();
}

void ResultSet::expect(std::size_t files) {
    reserveTemporaries(files);
    finished_.reserve(finished_.size() + files);
}

std::string ResultSet::pathOf(const std::string& relative) const {
    return root_ == "." ? relative : root_ + "/" + relative;
}

void ResultSet::prepareDirectory(const std::string& directory) {
    const std::string path = pathOf(directory);
    if (::mkdir(path.c_str(), 0775) != 0 && errno != EEXIST) {
        throw UserError("cannot create the result directory " + path + ": " + reason());
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) throw UserError("cannot use the result directory " + path + ": " + reason());
    if (!S_ISDIR(st.st_mode)) {
        throw UserError("cannot use the result directory " + path + ": a file of that name is in the way");
    }
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        throw UserError("cannot write into the result directory " + path + ": " + reason());
    }
    removeLeftTemporaries(path);
}

void ResultSet::commit() {
    // A name that only a directory can hold would stop the renames halfway:
    // it is found before the first.
    for (const Finished& f : finished_) {
        struct stat st;
        if (::lstat(f.final.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            throw UserError("cannot put " + f.final +
                            " in place: a directory of that name is in the way; no result file of this run was "
                            "put in place, earlier results are as they were");
        }
    }
    StopSignalsHeld held;
    for (Finished& f : finished_) {
        if (::rename(f.temporary.c_str(), f.final.c_str()) != 0) {
            throw UserError("cannot put " + f.final + " in place: " + reason() + " (" + std::to_string(committed_) +
                            " of " + std::to_string(finished_.size()) + " result files of this run are in place)");
        }
        forgetTemporary(f.place);
        f.place = static_cast<std::size_t>(-1);
        ++committed_;
    }
    noteResultsInPlace();
}

ResultFile::ResultFile(ResultSet& set, const std::string& relativePath) : set_(set), final_(set.pathOf(relativePath)) {
    buffer_.reserve(blockSize + 4096);
    fd_ = createTemporary(directoryOf(final_), temporary_, place_);
    if (fd_ < 0) fail("cannot create a file for");
}

ResultFile::~ResultFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    forgetTemporary(place_);
}

void ResultFile::writeBuffer() {
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            fail("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void ResultFile::finish() {
    writeBuffer();
    const int status = ::close(fd_);
    fd_ = -1;
    if (status != 0) {
        ::unlink(temporary_.c_str());
        forgetTemporary(place_);
        fail("cannot write");
    }
    std::lock_guard<std::mutex> lock(set_.finishedLock_);
    set_.finished_.push_back({temporary_, final_, place_});
}

void ResultFile::fail(const char* what) {
    throw UserError(std::string(what) + " " + final_ + ": " + reason() +
                    "; no result file of this run was put in place, earlier results are as they were");
}

}  // namespace pulldist
