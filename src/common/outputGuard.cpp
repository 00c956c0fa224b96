#include "common/outputGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "common/outputFolder.h"
#include "common/stopSignals.h"
#include "common/temporaryFiles.h"

namespace pulldist {

namespace {

std::string stemIn(const std::string& folder, const std::string& prefix) {
    return (folder == "/" ? folder : folder + "/") + prefix;
}

// The kinds of file that cannot take an output, as the messages name them.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// A link into /proc (such as /dev/stdout or /dev/fd/1) stands for an open
// file of this process, whatever that is: it is written in place, never
// replaced.
bool standsForAnOpenFile(const std::string& path) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
    char* real = ::realpath(path.c_str(), nullptr);
    const bool proc = real && std::strncmp(real, "/proc/", 6) == 0;
    std::free(real);
    return proc || path.rfind("/dev/", 0) == 0;
}

// The process number in a name that starts with `prefix`, or 0 when it
// holds none.
long long ownerOf(const char* name, std::size_t prefixLength) {
    long long pid = 0;
    const char* p = name + prefixLength;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (digits == 9) return 0;
        pid = pid * 10 + (*p - '0');
    }
    return *p == '-' ? pid : 0;
}

bool lives(long long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

GuardedOutput::~GuardedOutput() {
    if (state_ == State::open) close();
    if (state_ != State::committed) dropTemporary();
}

void GuardedOutput::close() {
    if (stream_) {
        std::fclose(stream_);
    } else if (fd_ >= 0) {
        ::close(fd_);
    }
    stream_ = nullptr;
    fd_ = -1;
}

void GuardedOutput::dropTemporary() {
    if (temporary_.empty()) return;
    ::unlink(temporary_.c_str());
    forgetTemporary(place_);
    temporary_.clear();
}

void GuardedOutput::fail(const char* what, int error) {
    std::string message = std::string(what) + " " + path_ + ": " + std::strerror(error);
    if (!inPlace_) message += guard_.nothingInPlace();
    if (state_ == State::open) close();
    dropTemporary();
    state_ = State::abandoned;
    throw OutputError(OutputError::Kind::cannotWrite, path_, message);
}

void GuardedOutput::write(const char* data, std::size_t size) {
    if (stream_) {
        if (std::fwrite(data, 1, size, stream_) != size) fail("cannot write", errno);
        return;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("cannot write", n == 0 ? ENOSPC : errno);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::FILE* GuardedOutput::stream() {
    if (!stream_) {
        stream_ = ::fdopen(fd_, inPlace_ ? "a" : "w");
        if (!stream_) fail("cannot write", errno);
    }
    return stream_;
}

void GuardedOutput::finish() {
    if (state_ != State::open) return;
    int error = 0;
    if (stream_ && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) error = errno ? errno : EIO;
    // A file system without fsync (EINVAL) keeps the file all the same.
    if (error == 0 && guard_.rules().syncBeforeRename && !inPlace_) {
        if (::fsync(stream_ ? ::fileno(stream_) : fd_) != 0 && errno != EINVAL) error = errno;
    }
    const bool closed = stream_ ? std::fclose(stream_) == 0 : ::close(fd_) == 0;
    if (!closed && error == 0) error = errno;
    stream_ = nullptr;
    fd_ = -1;
    state_ = State::finished;
    if (error != 0) fail("cannot write", error);
}

void GuardedOutput::abandon() {
    if (state_ == State::open) close();
    if (state_ != State::committed) dropTemporary();
    state_ = State::abandoned;
}

OutputGuard::~OutputGuard() {
    outputs_.clear();  // each output not committed removes its temporary
    freeForgottenTemporaries();
}

std::string OutputGuard::nothingInPlace() const {
    return "; no " + rules_.file + " of this run was put in place, earlier " + rules_.files + " are as they were";
}

void OutputGuard::expect(std::size_t count) {
    reserveTemporaries(count);
    std::lock_guard<std::mutex> lock(outputsLock_);
    outputs_.reserve(outputs_.size() + count);
}

bool OutputGuard::goesInPlace(const std::string& path, Devices devices) const {
    auto refuse = [&](const std::string& why) {
        throw OutputError(OutputError::Kind::refused, path, "cannot write " + path + ": " + why + nothingInPlace(),
                          why);
    };
    if (path.empty() || path.back() == '/') refuse("a file name is needed, not a folder");
    struct stat st;
    if (devices == Devices::writtenInPlace) {
        // Through links: what the name stands for decides.
        if (::stat(path.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && !standsForAnOpenFile(path))) return false;
        if (S_ISDIR(st.st_mode)) refuse("it is a directory; give a file name");
        if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISREG(st.st_mode)) {
            refuse(std::string("it is ") + kindOf(st.st_mode) + ", neither a regular file, a character device nor a FIFO");
        }
        return true;
    }
    // The name itself: a link is replaced as a link, whatever it leads to.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        refuse(std::string(kindOf(st.st_mode)) + " of that name is in the way");
    }
    return false;
}

GuardedOutput& OutputGuard::open(const std::string& path, Devices devices) {
    std::unique_ptr<GuardedOutput> output(new GuardedOutput(*this, path));
    if (goesInPlace(path, devices)) {
        openInPlace(*output);
    } else {
        openTemporary(*output);
    }
    std::lock_guard<std::mutex> lock(outputsLock_);
    outputs_.push_back(std::move(output));
    return *outputs_.back();
}

void OutputGuard::openTemporary(GuardedOutput& output) {
    output.fd_ = createNumberedTemporary(stemIn(folderOf(output.path_), rules_.temporaryPrefix), output.temporary_,
                                         output.place_);
    if (output.fd_ < 0) {
        const int error = errno;
        output.temporary_.clear();
        output.state_ = GuardedOutput::State::abandoned;
        throw OutputError(OutputError::Kind::cannotCreate, output.path_,
                          "cannot create a file for " + output.path_ + ": " + std::strerror(error) + nothingInPlace());
    }
}

void OutputGuard::openInPlace(GuardedOutput& output) {
    output.inPlace_ = true;
    output.fd_ = ::open(output.path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (output.fd_ < 0) {
        const int error = errno;
        output.state_ = GuardedOutput::State::abandoned;
        throw OutputError(OutputError::Kind::cannotCreate, output.path_,
                          "cannot write " + output.path_ + ": " + std::strerror(error));
    }
}

void OutputGuard::removeWithCommit(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        throw OutputError(OutputError::Kind::refused, path,
                          "cannot remove " + path + ": it is a directory" + nothingInPlace());
    }
    // Kept under a name of this process until the commit is over, so that
    // removeEndedRunsTemporaries knows whose it is.
    const std::string keptAs = stemIn(folderOf(path), rules_.temporaryPrefix) + std::to_string(::getpid()) +
                               "-removed-" + std::to_string(removalsMade_++);
    removals_.push_back({path, keptAs});
}

void OutputGuard::commit() {
    if (commitDone_) throw std::logic_error("the files of a guard are committed once");
    commitDone_ = true;
    std::vector<Replacement> files;
    for (const auto& o : outputs_) {
        o->finish();
        if (o->state_ == GuardedOutput::State::finished && !o->inPlace_) files.push_back({o->temporary_, o->path_});
    }
    std::vector<Removal> removals;
    for (const Removal& r : removals_) {
        bool written = false;
        for (const Replacement& f : files) written = written || f.final == r.final;
        if (!written) removals.push_back(r);
    }
    const ReplaceOutcome outcome = replaceTogether(files, removals);
    if (!outcome.inPlace) {
        throw OutputError(OutputError::Kind::cannotPutInPlace, "", failureMessage(outcome, rules_.file, rules_.files));
    }
    for (const auto& o : outputs_) {
        if (o->state_ != GuardedOutput::State::finished) continue;
        if (!o->temporary_.empty()) forgetTemporary(o->place_);
        o->temporary_.clear();
        o->state_ = GuardedOutput::State::committed;
    }
    committed_ = files.size();
}

void OutputGuard::removeEndedRunsTemporaries(const std::string& folder) const {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    removeEndedRunsTemporaries(fd);
    ::close(fd);
}

void OutputGuard::removeEndedRunsTemporaries(int folderFd) const {
    const int fd = ::dup(folderFd);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        if (fd >= 0) ::close(fd);
        return;
    }
    // The copy shares the position of the caller's descriptor, which an
    // earlier listing may have left at the end.
    ::rewinddir(d);
    const std::string& prefix = rules_.temporaryPrefix;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const long long owner = ownerOf(e->d_name, prefix.size());
        if (owner > 0 && !lives(owner)) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

void stopRemovesTemporaries(const char* program, const FilesNamed& files) {
    installStopHandlers(program, removeTemporaries, files);
}

}  // namespace pulldist
