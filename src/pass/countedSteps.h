// What follows the lines of a counting pass once they are counted, in the
// order of the lines, on the calling thread: the estimators of the last pass
// (the sums of whole pulling cycles, the works along one-way sweeps), and the
// choice of the lines that are counted at all (the cycles left out at the
// start of every input). They see the same records in the same order on any
// number of threads, so what they keep is the same to the bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binning/rangeFinding.h"
#include "binning/stepCounting.h"

namespace pulldist {

// The next records of a pass, in line order, after they were counted: each
// holds its step and its plan (a record's bin is its place in the table of
// both sets, forward's first), and says whether its step was filed forward.
struct CountedSteps {
    const CountRecord* records;
    std::size_t size;
    std::uint32_t forwardFlag;  // the bit of a record's tag that marks a step filed forward

    const CountRecord& operator[](std::size_t k) const { return records[k]; }
    bool forward(std::size_t k) const { return (records[k].tag & forwardFlag) != 0; }
    // A line of zero length (X1 = X2, as when lambda is printed with fewer
    // digits than it moves per line) has no direction of its own: it is filed
    // forward, but continues the traversal, the cycle and the sweep under way.
    bool zeroLength(std::size_t k) const { return isZeroLength(records[k]); }
    CountedSteps from(std::size_t k) const { return CountedSteps{records + k, size - k, forwardFlag}; }
};

class CountedStepObserver {
public:
    virtual ~CountedStepObserver() = default;

    // Input `file` (its place among the inputs) starts: no cycle or sweep
    // spans two files.
    virtual void startFile(std::size_t file) = 0;
    // The next records of the pass, counted.
    virtual void counted(const CountedSteps& steps) = 0;
};

// The lines of stage 1, every one of them, in line order: each record holds
// its bin (its place in the table of both sets, forward's first, or -1),
// velocity and scaled work, and says whether a counting pass files its step
// forward (a step of zero length forward, which stage 1 files reverse) and
// whether its values are finite.
struct RangedSteps {
    const RangeRecord* records;
    std::size_t size;
    std::uint32_t forwardFlag;    // the bit of a record's tag that marks a step stage 1 files forward
    std::uint32_t notFiniteFlag;  // the bit that marks a position, work, velocity or scaled work not finite

    const RangeRecord& operator[](std::size_t k) const { return records[k]; }
    // Stage 1 files a step of zero length reverse, a counting pass forward.
    bool countedForward(std::size_t k) const {
        return (records[k].tag & forwardFlag) != 0 || records[k].velocity == 0;
    }
    bool finite(std::size_t k) const { return (records[k].tag & notFiniteFlag) == 0; }
};

class RangedStepObserver {
public:
    virtual ~RangedStepObserver() = default;

    virtual void startFile(std::size_t file) = 0;
    virtual void ranged(const RangedSteps& steps) = 0;
};

// Which lines of each input a counting pass counts: the lines before the
// first counted one are read and shown in the progress, but nothing of their
// steps is counted or shown to the observers.
class CountedLineChoice {
public:
    virtual ~CountedLineChoice() = default;

    virtual void startFile(std::size_t file) = 0;
    // Where the counted records begin among the next ones of the input under
    // way: 0 once its counting has begun, steps.size while it has not.
    virtual std::size_t firstCounted(const CountedSteps& steps) = 0;
    // The input under way has ended.
    virtual void endFile() = 0;
};

}  // namespace pulldist
