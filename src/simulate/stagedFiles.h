// The files of a run in its folder, written through the output guard as one
// set: under temporary names, and renamed into place together only when
// every one of them is complete, with the files of the earlier run's set that
// this run does not write removed in the same commit. A run that fails or is
// stopped leaves the earlier files as they were and no cut file behind.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/outputGuard.h"

namespace pullsim {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The start of the name of every temporary of the simulator in its folder.
constexpr const char* temporaryPrefix = ".pulldist-simulate-tmp-";

class StagedFiles {
public:
    // The set of `names` (runSet.h) in `dir`: the temporaries that killed runs
    // left there are removed, the files of the earlier run's set that this
    // run does not write go with the commit, and the run is refused (a
    // WriteError naming them) while files of this program's names that no
    // run listed as its own stand there.
    StagedFiles(std::string dir, std::vector<std::string> names);
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The file that will be called `name` in the folder, one of the set's.
    std::FILE* create(const std::string& name);
    // Closes every file and checks that all were written, writes the set's
    // list; then all replace the files of their names and the earlier files
    // not written again are removed, or, when anything of that cannot be
    // done (a folder in the way, a file that may not be replaced), nothing.
    void commit();
    std::string pathOf(const std::string& name) const { return dir_ + "/" + name; }
    // The earlier files that the commit removed.
    const std::vector<std::string>& removed() const { return removed_; }

private:
    std::string dir_;
    std::vector<std::string> names_;
    std::vector<std::string> removed_;
    pulldist::OutputGuard guard_;
    std::FILE* list_ = nullptr;
};

}  // namespace pullsim
