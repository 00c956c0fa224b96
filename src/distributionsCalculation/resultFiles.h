// The result files: one velocity-distribution and one work-distribution file
// per position bin, and the summary with the two PMF estimates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "binRecords.h"

namespace pulldist {

// Number text of the result files: %.18g, so every rounding shows.
std::string formatReal(double value);
// Number text of the file names: %.6g, or more digits where needed (below).
std::string formatBound(double value, int significantDigits);

// One row of a result file, built in place: reals as formatReal writes them,
// counts as plain integers, separators as given.
class RowText {
public:
    RowText& real(double value);
    RowText& count(std::int64_t value);
    RowText& text(const char* separator);
    // The row with its line feed; the next row starts empty.
    const std::string& line();

private:
    void startIfEnded();  // the row after line() starts empty

    std::string row_;
    bool ended_ = false;
};

// "Bin_<xi>_to_<xf>_Angstrom.txt" for every position bin, bounds with 6
// significant digits. Where bins would share a name, each of them gets the
// fewest extra digits that make every name distinct; bins whose bounds agree
// to all 17 digits are told apart by their index.
std::vector<std::string> binFileNames(const BinSet& bins);

// One result file, written row by row, each row handed to the system as soon
// as it is complete. The first failure (open, write, close) is reported on
// standard error with the file name and the reason; later writes to that file
// are dropped.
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

// Each returns the number of result files it could not write completely.
int outputVelocityDistributions(BinSet forward, BinSet reverse);
int outputWorkDistributions(BinSet forward, BinSet reverse);
int workMeansOutputter(const BinSet& f, const BinSet& r);
