// The trajectory file opened for one reading pass.
#pragma once

#include <cstdint>
#include <string>

namespace pulldist {

extern const char* const trajectoryFileName;  // "FR.txt"

// Which file a pass read and how much of it: later passes must find the same
// file, at least as long, and read the same first `size` bytes.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    // A hash of the first and the last 4 KiB of the first `size` bytes: a
    // log that grew by appends keeps them, one rewritten in place does not.
    std::uint64_t sample = 0;
};

// An open, readable, non-empty regular file and its size, measured by seeking
// to its end. Fails with a UserError naming the file and the reason; a FIFO,
// socket or device is refused without waiting for a writer.
class TrajectoryFile {
public:
    explicit TrajectoryFile(const std::string& path);
    ~TrajectoryFile();
    TrajectoryFile(const TrajectoryFile&) = delete;
    TrajectoryFile& operator=(const TrajectoryFile&) = delete;

    int fd() const { return fd_; }
    std::int64_t size() const { return identity_.size; }
    // Device, inode, size and modification time; the sample only from
    // recordedIdentity(), since only the identity a run records needs it.
    const FileIdentity& identity() const { return identity_; }
    // The identity with its sample, as the first pass records it.
    FileIdentity recordedIdentity() const;

    // Fails with a UserError that names the file, `when` (" before stage 3",
    // say) and the change, unless the file at `path` is still this open one
    // and still holds the bytes that `first` recorded: not replaced, not
    // shorter, and not modified except by appending.
    void checkUnchanged(const FileIdentity& first, const std::string& path, const std::string& when) const;

private:
    [[noreturn]] void fail(const std::string& message);

    int fd_ = -1;
    FileIdentity identity_;
};

}  // namespace pulldist
