// The files of a run in its folder, written through the output guard:
// under temporary names, and renamed into place together only when every
// one of them is complete, so that a run that fails or is stopped leaves the
// earlier files as they were and no cut file behind.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/outputGuard.h"

namespace pullsim {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The start of the name of every temporary of the simulator in its folder.
constexpr const char* temporaryPrefix = ".pulldist-simulate-tmp-";

class StagedFiles {
public:
    // Removes the temporaries that killed runs of the simulator left in `dir`.
    explicit StagedFiles(std::string dir);
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // A new file that will be called `name` in the folder.
    std::FILE* create(const std::string& name);
    // Closes every file and checks that all were written; then all replace
    // the files of their names, or, when one cannot (a folder in the way, a
    // file that may not be replaced), none does.
    void commit() { guard_.commit(); }
    std::string pathOf(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
    pulldist::OutputGuard guard_;
};

}  // namespace pullsim
