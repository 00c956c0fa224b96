// The trajectory file opened for one reading pass.
#pragma once

#include <cstdint>
#include <string>

namespace pulldist {

extern const char* const trajectoryFileName;  // "FR.txt"

// An open, readable, non-empty regular file and its size, measured by seeking
// to its end. Fails with a UserError naming the file and the reason.
class TrajectoryFile {
public:
    explicit TrajectoryFile(const std::string& path);
    ~TrajectoryFile();
    TrajectoryFile(const TrajectoryFile&) = delete;
    TrajectoryFile& operator=(const TrajectoryFile&) = delete;

    int fd() const { return fd_; }
    std::int64_t size() const { return size_; }

private:
    [[noreturn]] void fail(const std::string& message);

    int fd_ = -1;
    std::int64_t size_ = 0;
};

// Fails with a UserError, as TrajectoryFile does, unless `path` is a readable,
// non-empty regular file: checked before the first question is asked.
void checkTrajectoryFile(const std::string& path);

}  // namespace pulldist
