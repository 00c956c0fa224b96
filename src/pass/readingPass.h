// The reading passes over the trajectory: every line of every input file, in
// order, becomes a step, filed into the forward or the reverse bin set by
// the direction of the step and handed to the binning of the stage, with a
// progress line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "binning/positionBin.h"
#include "pass/countedSteps.h"
#include "reading/lineScanner.h"
#include "reading/trajectoryFile.h"

namespace pulldist {

// How often a kind of line came in a pass, and where it came first.
struct LinesNoted {
    std::int64_t count = 0;
    std::int64_t firstLine = 0;  // from 1, within its file
    std::size_t firstFile = 0;   // the file's place among the inputs

    void note(std::int64_t line, std::size_t file) {
        if (count++ == 0) {
            firstLine = line;
            firstFile = file;
        }
    }
};

struct PassCounts {
    std::int64_t lines = 0;
    std::int64_t contained = 0;  // steps that lay wholly inside a position bin
    LinesNoted shortLines;       // lines with fewer than six numbers
    LinesNoted textLines;        // lines with no number but text (a header, a comment): read as six zeros
    // Stage 1: steps with a position or work that is not finite, or, inside
    // a bin, a velocity or scaled work that is not finite (a step of zero
    // length with work, an overflow): they widen no range.
    LinesNoted notFiniteSteps;
    // Stage 1: steps inside a bin with zero length (the coordinate did not
    // move): no scaled work, so they enter no work histogram.
    LinesNoted zeroLengthSteps;
    // Stage 1: the steps that start inside the range and move, filed forward
    // and reverse, and the sum of their |dX| / time step, whether or not they
    // lie inside a bin (a step longer than a bin lies in none).
    std::int64_t forwardInRange = 0, reverseInRange = 0;
    double speedInRange = 0;
    // Stage 1: steps in no bin because an end lies exactly on a bin edge,
    // the sum of their |dX| / time step, and steps that start outside the
    // range; the rest of those in no bin cross an edge.
    std::int64_t onEdge = 0;
    double onEdgeSpeed = 0;
    std::int64_t outside = 0;
    std::vector<FileIdentity> files;  // what the pass read of each input
};

// Where a pass reads and shows its progress; a run uses the defaults.
struct PassOptions {
    // The inputs, read in this order as one log; a traversal of a bin never
    // spans two of them.
    std::vector<std::string> paths = {trajectoryFileName};
    std::FILE* progress = stdout;
    std::size_t blockSize = defaultBlockSize;
    // The files that the first pass of the run read: a later pass stops with
    // a UserError if one was replaced or shrank, and reads only its first
    // `size` bytes if it grew, so that every stage sees the same steps.
    const std::vector<FileIdentity>* sameAs = nullptr;
    // Threads that read and file the steps: 1 reads and files them on the
    // calling thread alone; more read the file in chunks on that many
    // workers while the calling thread files the steps in the order of the
    // lines; 0 means the cores available to the process. The results are the
    // same to the bit whatever the number.
    unsigned threads = 0;
    std::size_t chunkSize = 0;  // bytes a worker reads at a time; 0: chosen for the file's size
    // Runs of short lines go to the vector reader where the processor has
    // its instructions; false sends every line to the scalar readers (to
    // compare the two on a file). The results are the same either way.
    bool vectorReader = true;
    // Counting passes: what follows every counted line in order (the sums of
    // pulling cycles, the works of sweeps), told of each input's start.
    std::vector<CountedStepObserver*> observers;
    // Counting passes: which lines of each input are counted (the first
    // pulling cycles left out); every line is counted without it. Stage 1
    // reads every line whatever this says.
    CountedLineChoice* countedLines = nullptr;
};

// The number of threads a pass uses when asked for `threads`: 0 means the
// cores this process may run on (sched_getaffinity), at least 1.
unsigned passThreads(unsigned threads);

// The finite coordinates X1 and X2 that the steps of the inputs reach, for a
// user whose range misses them all: read without a progress line.
struct CoordinateSpan {
    std::int64_t finite = 0;  // how many of the X1 and X2 were finite
    double lowest = 0, highest = 0;
};
CoordinateSpan coordinatesCovered(const PassOptions& options);

// Stage 1: every step widens the ranges of its bin. A step goes to forward
// when the width of forward's bin 0 times dX is above 0, else to reverse (a
// step of zero length and a NaN product included).
PassCounts rangeFindingPass(BinSet& forward, BinSet& reverse, const PassOptions& options = {});

// Stages 2 to n: every step is counted into the histograms of its bin. A step
// goes to forward when the product is 0 or above, so here a step of zero
// length counts as forward.
PassCounts countingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options = {});

}  // namespace pulldist
