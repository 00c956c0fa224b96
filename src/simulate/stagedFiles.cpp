#include "stagedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pullsim {

StagedFiles::~StagedFiles() {
    for (const Staged& s : files_) {
        if (s.file) std::fclose(s.file);
        if (!s.temporary.empty()) ::unlink(s.temporary.c_str());
    }
}

std::FILE* StagedFiles::create(const std::string& name) {
    std::string pattern = dir_ + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw WriteError("cannot create a file in " + dir_ + ": " + std::strerror(errno));
    // mkstemp makes the file private; a result file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        throw WriteError("cannot write " + pathOf(name) + ": " + std::strerror(error));
    }
    files_.push_back({name, pattern, file});
    return file;
}

void StagedFiles::commit() {
    for (Staged& s : files_) {
        const bool written = std::ferror(s.file) == 0;
        const bool closed = std::fclose(s.file) == 0;
        s.file = nullptr;
        if (!written || !closed) throw WriteError("cannot write " + pathOf(s.name) + ": " + std::strerror(errno));
    }
    for (Staged& s : files_) {
        if (std::rename(s.temporary.c_str(), pathOf(s.name).c_str()) != 0) {
            throw WriteError("cannot rename " + s.temporary + " to " + pathOf(s.name) + ": " + std::strerror(errno));
        }
        s.temporary.clear();
    }
}

}  // namespace pullsim
