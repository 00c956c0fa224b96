// The one way the programs write their files: all of a run's files or none
// of them, whatever fails and whenever a stop comes.
//
// - A file goes to a temporary "<its folder>/<prefix><process>-<n>",
//   created exclusively (O_CREAT | O_EXCL | O_NOFOLLOW: an existing name, a
//   symbolic link included, is never opened) and put on the list that a stop
//   removes before it exists on disk.
// - commit() puts every finished temporary in place and removes the earlier
//   files named for removal, together through replaceTogether: when one
//   cannot be done, the earlier files are put back and nothing of the run is
//   in place.
// - What stands at a file's name decides how it is written. A missing name,
//   a regular file or a symbolic link (replaced as a link, its target never
//   opened) gets a temporary. With Devices::writtenInPlace a character
//   device or a FIFO (through links too), or a link into /proc or a name
//   under /dev/ such as /dev/stdout, is written as it is, in place, and is
//   no part of the all-or-none commit. Any other kind (a directory, a
//   socket, a block device; a FIFO or device without writtenInPlace) is
//   refused before anything is written.
// - A stop (SIGINT, SIGTERM, SIGHUP; stopRemovesTemporaries) removes every
//   temporary of every guard; the renames of a commit hold the stop back
//   until they are done.
// - The temporaries and kept earlier files that a run which no longer lives
//   left (a SIGKILL) carry its process number, by which a later run removes
//   them (removeEndedRunsTemporaries).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/replaceTogether.h"
#include "common/stopSignals.h"
#include "common/userError.h"

namespace pulldist {

struct GuardRules {
    // The start of every temporary's name, e.g. ".pulldist-tmp-": one per
    // program, so that each removes only what runs of its own left.
    std::string temporaryPrefix;
    // How the messages name one file and the files of a run ("result file",
    // "results"): "no result file of this run was put in place, earlier
    // results are as they were".
    std::string file = "file";
    std::string files = "files";
    // Each temporary reaches the disk (fsync) before the renames, so that a
    // crash of the machine cannot leave an empty file in place of the earlier
    // one; costs a wait per file.
    bool syncBeforeRename = false;
};

// What a character device or a FIFO at an output's name gets.
enum class Devices { refused, writtenInPlace };

class OutputError : public UserError {
public:
    enum class Kind {
        refused,           // what stands at the name cannot take the file
        cannotCreate,      // the temporary, or the device, could not be opened
        cannotWrite,       // a write or the close failed
        cannotPutInPlace,  // the commit failed, and was undone
    };
    OutputError(Kind kind, std::string path, const std::string& message, std::string reason = "")
        : UserError(message), kind_(kind), path_(std::move(path)), reason_(std::move(reason)) {}
    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }  // empty for a failed commit
    // Of a refusal, why the name cannot take the file ("it is a directory;
    // give a file name"), for a program that names its option with it.
    const std::string& reason() const { return reason_; }

private:
    Kind kind_;
    std::string path_;
    std::string reason_;
};

class OutputGuard;

// One file being written. Used by one thread at a time; the files of one
// guard may be written on several threads at once.
class GuardedOutput {
public:
    GuardedOutput(const GuardedOutput&) = delete;
    GuardedOutput& operator=(const GuardedOutput&) = delete;
    ~GuardedOutput();

    const std::string& path() const { return path_; }  // the final name
    bool inPlace() const { return inPlace_; }          // a device or FIFO, written as it is

    // All of the bytes, or an OutputError naming the file.
    void write(const char* data, std::size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // A stdio stream over the file, made at the first call; once there is
    // one, write() goes through it too. Its errors are found by finish().
    std::FILE* stream();
    // Writes out what is buffered and closes the file; a temporary then
    // waits for the guard's commit. A failure removes the temporary and
    // throws an OutputError.
    void finish();
    // Closes the file and removes its temporary: an output that will not be
    // finished (its writer failed).
    void abandon();

private:
    friend class OutputGuard;
    enum class State { open, finished, abandoned, committed };
    explicit GuardedOutput(const OutputGuard& guard, std::string path) : guard_(guard), path_(std::move(path)) {}
    [[noreturn]] void fail(const char* what, int error);
    void close();
    void dropTemporary();

    const OutputGuard& guard_;
    std::string path_, temporary_;
    std::size_t place_ = 0;  // in the list of temporaries
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool inPlace_ = false;
    State state_ = State::open;
};

class OutputGuard {
public:
    explicit OutputGuard(GuardRules rules) : rules_(std::move(rules)) {}
    // Removes the temporaries of every output not committed.
    ~OutputGuard();
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    const GuardRules& rules() const { return rules_; }

    // Room for `count` more files before several threads open them: the list
    // of temporaries does not grow while they add to it.
    void expect(std::size_t count);

    // The file that will be called `path` (as messages name it), opened as
    // what stands at that name allows; an OutputError when it is refused or
    // cannot be opened. Safe to call from several threads.
    GuardedOutput& open(const std::string& path, Devices devices = Devices::refused);

    // How open() would write the file called `path` as things stand: true
    // in place, false through a temporary; the OutputError of open() when
    // what stands there cannot take the file. A program asks before the
    // work that makes its files, so that a name in the way costs no run.
    bool goesInPlace(const std::string& path, Devices devices = Devices::refused) const;

    // An earlier file of the run's set that this run does not write: removed
    // by the commit, together with the renames, or kept when they fail. A
    // name that the commit also writes is simply replaced; a missing one is
    // nothing to do; a directory is refused.
    void removeWithCommit(const std::string& path);

    // Finishes every output still open, then puts every temporary in place
    // and makes every removal, all or none. An OutputError says what failed
    // and that the earlier files are as they were (or what of that could not
    // be undone). Called once, with no writer thread running.
    void commit();

    // How many files were put in place by commit().
    std::size_t committed() const { return committed_; }

    // Removes the temporaries (and kept earlier files) of this guard's
    // prefix that processes which no longer run left in the folder; those of
    // a process that runs are another run's, and stay.
    void removeEndedRunsTemporaries(const std::string& folder) const;
    void removeEndedRunsTemporaries(int folderFd) const;

private:
    friend class GuardedOutput;
    // "; no file of this run was put in place, earlier files are as they were"
    std::string nothingInPlace() const;
    void openTemporary(GuardedOutput& output);
    void openInPlace(GuardedOutput& output);

    GuardRules rules_;
    std::mutex outputsLock_;
    std::vector<std::unique_ptr<GuardedOutput>> outputs_;
    std::vector<Removal> removals_;
    std::size_t removalsMade_ = 0;
    std::size_t committed_ = 0;
    bool commitDone_ = false;
};

// Installs the handlers of the stop signals for `program`: every temporary of
// every guard removed, a message on standard error, exit status 128 + the
// signal's number (stopSignals.h). The one stop handler of every program.
void stopRemovesTemporaries(const char* program, const FilesNamed& files = {});

}  // namespace pulldist
