// Output files written under temporary names in their own folder and renamed
// into place only when every one of them is complete, so that a run that
// fails leaves the earlier files as they were and no cut file behind.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace pullsim {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class StagedFiles {
public:
    explicit StagedFiles(std::string dir) : dir_(std::move(dir)) {}
    ~StagedFiles();  // removes whatever was not committed
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // A new file that will be called `name` in the folder.
    std::FILE* create(const std::string& name);
    // Closes every file, checks that all were written, and renames them.
    void commit();
    std::string pathOf(const std::string& name) const { return dir_ + "/" + name; }

private:
    struct Staged {
        std::string name, temporary;
        std::FILE* file;
    };
    std::string dir_;
    std::vector<Staged> files_;
};

}  // namespace pullsim
