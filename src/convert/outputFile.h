// The FR.txt being written, through the output guard (common/outputGuard.h):
// standard output for "-", a character device or FIFO written in place,
// otherwise a temporary in the target's own folder that reaches the disk and
// is renamed over the target only once it is complete, so that a failed or
// stopped conversion never leaves a cut file that looks complete. A stop
// removes the temporary through the guard's stop handler, which the
// program's main installs.
#pragma once

#include <cstdio>
#include <string>

#include "common/outputGuard.h"

namespace pullconvert {

// The start of the name of every temporary of the converter in its folder.
constexpr const char* temporaryPrefix = ".pulldist-convert-tmp-";

class OutputFile {
public:
    // Opens the target as what stands there allows, and removes the
    // temporaries that killed conversions left in its folder: a UsageError
    // naming -o when it cannot take the file (a directory, a socket, a
    // block device), an InputError when it cannot be opened.
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* stream() const { return stream_; }
    const std::string& path() const { return path_; }
    bool isStandardOutput() const { return output_ == nullptr; }
    // Flushes the text, and puts a temporary in place; an InputError naming
    // the file when that fails, the earlier file then as it was.
    void commit();

private:
    std::string path_;
    pulldist::OutputGuard guard_;  // removes the temporary unless committed
    pulldist::GuardedOutput* output_ = nullptr;
    std::FILE* stream_ = stdout;
};

}  // namespace pullconvert
