// The result files of a run, written all or nothing through the output
// guard (common/outputGuard.h): every file goes to a temporary of its own,
// created exclusively in the directory of the result (so an existing name, a
// symbolic link included, is never opened), and the temporaries are renamed
// over their final names only once every file of the run is complete. On a
// failure, or a stop, the temporaries are removed and the results of an
// earlier run stay exactly as they were. A name held by what cannot take a
// file (a directory, a FIFO, a device, a socket) is refused, never replaced.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/outputGuard.h"

namespace pulldist {

// `relative` below the folder `root` as messages name it: relative to the
// working directory when the root is ".".
std::string pathBelow(const std::string& root, const std::string& relative);

// The name a temporary gets in the directory of its result file:
// ".pulldist-tmp-<process>-<sequence>", so that a later run can tell whether
// the run that left it still lives. pulldist-plot's temporaries share it.
constexpr const char* temporaryPrefix = ".pulldist-tmp-";

class ResultSet {
public:
    // The results go below `root` ("." for the working directory).
    explicit ResultSet(std::string root = ".");
    // Removes every temporary that was not renamed into place, then unlocks
    // the result directories.
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // Creates a result directory (0775) if it is missing, locks it (flock on
    // the directory itself) for the life of the set, so that no other run
    // writes among these results whatever lock file it took, and then
    // removes the temporaries that runs which no longer live left in it.
    // Fails with a UserError naming the directory when it cannot be created,
    // is no directory, is another run's, or is a directory prepared under
    // another name (two result directories that are one through a link).
    // Preparing the same name again does nothing.
    void prepareDirectory(const std::string& directory);

    // The entries of the prepared directories that cannot take a result
    // file (directories, FIFOs, devices, sockets), as paths relative to the
    // root; usually none.
    std::vector<std::string> entriesInTheWay() const;
    // Refuses `relative` with the OutputError that writing it would end in
    // when what stands at its name cannot take a result file.
    void refuseIfInTheWay(const std::string& relative) const;

    // Room for the files of a run, before several threads write them: the
    // list of temporaries does not grow while they add to it.
    void expect(std::size_t files) { guard_.expect(files); }

    // The path of a result as messages name it: relative to the working
    // directory when the root is ".".
    std::string pathOf(const std::string& relative) const;

    // Renames every finished temporary over its final name, all or none
    // (replaceTogether): when one cannot be, every earlier result is put back
    // and an OutputError says so. The stop signals wait meanwhile, so that a
    // stop finds all or none of them in place.
    void commit() { guard_.commit(); }

    // How many files of this run are in place after commit().
    std::size_t committed() const { return guard_.committed(); }

private:
    friend class ResultFile;

    struct Directory {
        std::string name;
        int fd;  // open and locked while the set lives
        unsigned long long device, inode;
    };
    // Closed after the guard has removed the temporaries: no other run
    // takes a directory while this one's files are still in it.
    struct Locks {
        Locks() = default;
        Locks(const Locks&) = delete;
        Locks& operator=(const Locks&) = delete;
        ~Locks();
        std::vector<Directory> held;
    };

    std::string root_;
    Locks directories_;
    OutputGuard guard_;
};

// One result file, written in large blocks to its temporary. Every failure
// throws an OutputError (a UserError) naming the file and the reason. Files
// of one set may be written on several threads at once, each file on one.
class ResultFile {
public:
    // An OutputError when what stands at the name cannot take the file (a
    // directory, a FIFO, a device or a socket) or the temporary cannot be
    // created.
    ResultFile(ResultSet& set, const std::string& relativePath);
    ~ResultFile();  // an unfinished file's temporary is removed
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    void row(const std::string& text) {  // text includes its line feed
        buffer_ += text;
        rowWritten();
    }
    // Rows built in place (RowText) go to the end of this text; after each,
    // rowWritten() hands full blocks to the system.
    std::string& text() { return buffer_; }
    void rowWritten() {
        if (buffer_.size() >= blockSize) writeBuffer();
    }
    // Writes what is left and closes the file; it then waits for commit().
    void finish();

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    void writeBuffer();

    GuardedOutput& output_;
    std::string buffer_;
    bool finished_ = false;
};

}  // namespace pulldist
