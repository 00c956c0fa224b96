#include "results/resultFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/userError.h"

namespace pulldist {

namespace {

std::string reason() {
    return std::strerror(errno);
}

// The messages name the files of pulldist's set in their own words: "no
// result file of this run was put in place, earlier results are as they
// were".
GuardRules resultRules() {
    GuardRules rules;
    rules.temporaryPrefix = temporaryPrefix;
    rules.file = "result file";
    rules.files = "results";
    return rules;
}

// Waits for no other holder: EWOULDBLOCK when another run holds the lock.
int lockExclusively(int fd) {
    int status;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    return status == 0 ? 0 : errno;
}

// A kind of entry that no result file can replace. DT_UNKNOWN (some file
// systems) asks the entry itself.
bool cannotTakeAFile(DIR* d, const dirent* e) {
    if (e->d_type == DT_REG || e->d_type == DT_LNK) return false;
    if (e->d_type != DT_UNKNOWN) return true;
    struct stat st;
    return ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
           !S_ISLNK(st.st_mode);
}

}  // namespace

ResultSet::ResultSet(std::string root) : root_(std::move(root)), guard_(resultRules()) {}

ResultSet::~ResultSet() = default;

ResultSet::Locks::~Locks() {
    for (const Directory& d : held) ::close(d.fd);
}

std::string pathBelow(const std::string& root, const std::string& relative) {
    return root == "." ? relative : root + "/" + relative;
}

std::string ResultSet::pathOf(const std::string& relative) const {
    return pathBelow(root_, relative);
}

void ResultSet::prepareDirectory(const std::string& directory) {
    for (const Directory& d : directories_.held) {
        if (d.name == directory) return;
    }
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
    // The directory the files will be written into, through a link if the
    // name is one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const std::string why = reason();
        if (fd >= 0) ::close(fd);
        throw UserError("cannot use the result directory " + path + ": " + why);
    }
    for (const Directory& d : directories_.held) {
        if (d.device == st.st_dev && d.inode == st.st_ino) {
            ::close(fd);
            throw UserError("cannot use the result directory " + path + ": it is the directory " + pathOf(d.name) +
                            " under another name (a symbolic link), and the files of the two would share their names");
        }
    }
    // A file system that cannot lock a directory (some network file systems)
    // leaves the run with its lock file alone.
    if (lockExclusively(fd) == EWOULDBLOCK) {
        ::close(fd);
        throw UserError("another pulldist run is writing into the result directory " + path +
                        " (it took another lock file: its results are this directory under another name); wait "
                        "until it ends, or write the results elsewhere with --output");
    }
    directories_.held.push_back({directory, fd, static_cast<unsigned long long>(st.st_dev),
                                 static_cast<unsigned long long>(st.st_ino)});
    guard_.removeEndedRunsTemporaries(fd);
}

std::vector<std::string> ResultSet::entriesInTheWay() const {
    std::vector<std::string> found;
    for (const Directory& directory : directories_.held) {
        const int fd = ::dup(directory.fd);
        DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!d) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        // The copy shares the position of the directory's descriptor, which
        // an earlier listing left at the end.
        ::rewinddir(d);
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            if (cannotTakeAFile(d, e)) found.push_back(directory.name + "/" + e->d_name);
        }
        ::closedir(d);
    }
    return found;
}

void ResultSet::refuseIfInTheWay(const std::string& relative) const {
    guard_.goesInPlace(pathOf(relative));
}

ResultFile::ResultFile(ResultSet& set, const std::string& relativePath)
    : output_(set.guard_.open(set.pathOf(relativePath))) {
    buffer_.reserve(blockSize + 4096);
}

ResultFile::~ResultFile() {
    if (!finished_) output_.abandon();
}

void ResultFile::writeBuffer() {
    output_.write(buffer_);
    buffer_.clear();
}

void ResultFile::finish() {
    writeBuffer();
    output_.finish();
    finished_ = true;
}

}  // namespace pulldist
