// One result file, written row by row, and the result directories.
#pragma once

#include <string>

namespace pulldist {

// Rows are handed to the system as soon as they are complete. The first
// failure (open, write, close) is reported on standard error with the file
// name and the reason; later writes to that file are dropped.
class ResultFile {
public:
    explicit ResultFile(std::string path);
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    void row(const std::string& text);  // text includes its line feed
    bool close();                       // true when every byte reached the file

private:
    void fail(const char* what);

    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

// Creates a result directory (0775); a failure other than an existing
// directory is reported. Returns false after reporting.
bool makeResultDirectory(const char* name);

}  // namespace pulldist
