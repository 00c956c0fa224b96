// The reading passes over FR.txt: one sample per line, filed into `forward`
// or `reverse` by the direction of the step, with a progress line on
// standard output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "binRecords.h"
#include "lineScanner.h"

namespace pulldist {

extern const char* const trajectoryFileName;  // "FR.txt"

// The values one line of the trajectory file gives, in the order of its columns.
struct Sample {
    double X1;    // reaction coordinate before the step
    double X2;    // after it
    double dX;    // X2 - X1, from the rounded X1 and X2
    double work;  // (x2 - x1) * F + (xx2 - xx1) * FF
};

Sample sampleFromFields(const double fields[6]);

// Fails with a UserError, naming the file and the reason, unless `path` is a
// readable, non-empty regular file.
void checkTrajectoryFile(const std::string& path);

// The progress line of a pass: the percentage of the file read so far rises
// by at most one per line, from the byte count and the size measured at the
// start of the pass.
class ProgressLine {
public:
    ProgressLine(std::FILE* out, std::int64_t fileSize, std::int32_t stage);
    void lineRead(std::int64_t lineLength) {
        current_ += lineLength + 1;
        if (current_ >= nextShown_) advance();
    }

private:
    void advance();
    std::int64_t nextThreshold() const;

    std::FILE* out_;
    std::int64_t fileSize_;
    std::int64_t current_ = 1;
    std::int32_t percent_ = 0;
    std::int64_t nextShown_;  // smallest `current_` whose percentage exceeds `percent_`
    std::int32_t stage_;
};

struct PassCounts {
    std::int64_t lines = 0;
    std::int64_t contained = 0;  // steps that lay wholly inside a position bin
};

// Options of a pass that tests and benchmarks change; a run uses the defaults.
struct PassOptions {
    std::string path = trajectoryFileName;
    std::FILE* progress = stdout;
    std::size_t blockSize = defaultBlockSize;
};

}  // namespace pulldist

std::int64_t file_size();

pulldist::PassCounts readInput_BoundaryFinder(BinSet& forward, BinSet& reverse,
                                              const pulldist::PassOptions& options = {});
pulldist::PassCounts readInput_sampler(BinSet& forward, BinSet& reverse, std::int32_t stage,
                                       const pulldist::PassOptions& options = {});
