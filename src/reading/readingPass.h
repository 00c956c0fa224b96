// The reading passes over the trajectory file: every line becomes a step,
// filed into the forward or the reverse bin set by the direction of the step
// and handed to the binning of the stage, with a progress line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "binning/positionBin.h"
#include "reading/lineScanner.h"
#include "reading/trajectoryFile.h"

namespace pulldist {

struct PassCounts {
    std::int64_t lines = 0;
    std::int64_t contained = 0;         // steps that lay wholly inside a position bin
    std::int64_t shortLines = 0;        // lines with fewer than six numbers
    std::int64_t firstShortLine = 0;    // its line number, from 1
    std::int64_t notFiniteSteps = 0;    // see FilingCounts
    std::int64_t firstNotFiniteLine = 0;
    FileIdentity file;                  // what the pass read
};

// Where a pass reads and shows its progress; a run uses the defaults.
struct PassOptions {
    std::string path = trajectoryFileName;
    std::FILE* progress = stdout;
    std::size_t blockSize = defaultBlockSize;
    // The file that the first pass of the run read: a later pass stops with a
    // UserError if the file was replaced or shrank, and reads only its first
    // `size` bytes if it grew, so that every stage sees the same steps.
    const FileIdentity* sameAs = nullptr;
    // Threads that read and file the steps: 1 reads and files them on the
    // calling thread alone; more read the file in chunks on that many
    // workers while the calling thread files the steps in the order of the
    // lines; 0 means the cores available to the process. The results are the
    // same to the bit whatever the number.
    unsigned threads = 0;
    std::size_t chunkSize = 0;  // bytes a worker reads at a time; 0: chosen for the file's size
};

// Stage 1: every step widens the ranges of its bin. A step goes to forward
// when the width of forward's bin 0 times dX is above 0, else to reverse (a
// step of zero length and a NaN product included).
PassCounts rangeFindingPass(BinSet& forward, BinSet& reverse, const PassOptions& options = {});

// Stages 2 to n: every step is counted into the histograms of its bin. A step
// goes to forward when the product is 0 or above, so here a step of zero
// length counts as forward.
PassCounts countingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options = {});

}  // namespace pulldist
