// Per-sample operations: locating a step in its position bin, widening the
// stage-1 ranges, and counting the step into the histograms of later stages.
#pragma once

#include <cmath>
#include <cstdint>

#include "binRecords.h"

// The table entry that floor(q) selects among `entries`, or -1 when q is not
// a number or that floor is negative or not below `entries`: the floor as a
// signed 32-bit index checked against both ends, in one test. For q in
// [0, entries) the floor is the truncation; `entries` is a count of bins, an
// exact double.
inline std::ptrdiff_t entryOf(double q, std::size_t entries) {
    if (!(q >= 0.0 && q < static_cast<double>(entries))) return -1;
    return static_cast<std::ptrdiff_t>(q);
}

// Whether the step from X1 to X2 lies strictly inside bin b, for bins laid out
// either way; a bin of zero or not-a-number width holds nothing.
inline bool containsStep(const xBin& b, double X1, double X2) {
    if (b.binSize > 0) return X1 > b.xi && X1 < b.xf && X2 > b.xi && X2 < b.xf;
    if (b.binSize < 0) return X1 < b.xi && X1 > b.xf && X2 < b.xi && X2 > b.xf;
    return false;
}

// The position bin that wholly contains the step from X1 to X2, or nullptr.
// Only X1 locates the bin; the strict containment test then requires both
// ends inside that one bin. An empty set rejects every step.
inline xBin* locateSample(BinSet& bin, double X1, double X2) {
    if (bin.empty()) return nullptr;
    const xBin& first = bin.front();
    const std::ptrdiff_t i = entryOf((X1 - first.xi) / first.binSize, bin.size());
    if (i < 0) return nullptr;
    xBin& candidate = bin[static_cast<std::size_t>(i)];
    return containsStep(candidate, X1, X2) ? &candidate : nullptr;
}

// |binSize / dX| * work: the step's work extrapolated to the whole bin width.
// The magnitude is taken of the width ratio alone; the sign is the work's.
inline double scaledWorkOf(const xBin& located, double dX, double work) {
    return std::fabs(located.binSize / dX) * work;
}

void velocityBoundariesDeterminator(BinSet& bin, double X1, double X2);
void workBoundariesDeterminator(BinSet& bin, double X1, double X2, double work);

void velocityCounter(BinSet& bin, double X1, double X2, double work);
void workCounter(BinSet& bin, double X1, double X2, double work);

// One step of a reading pass with the direction it was filed under.
struct StepSample {
    double X1, X2, work;
    bool isForward;
};

// The stage-1 and counting passes apply both operations of their stage to
// every step of a batch, with exactly the result of calling the two range
// finders, or the two counters, on each step in turn: first every step is
// located and its values and histogram entries computed, which reads only
// what these operations never change, then the changes are made in the order
// of the steps. Returns how many steps lay wholly inside a position bin.
std::int64_t widenRangesOfBatch(BinSet& forward, BinSet& reverse, const StepSample* steps, std::size_t n);
std::int64_t countBatch(BinSet& forward, BinSet& reverse, const StepSample* steps, std::size_t n);

// The two phases of the batch operations: plan(step) for a run of steps,
// reading only, then apply(plan, step) in the order of the steps, which
// returns whether the step lay in a position bin.
template <class Plan, class PlanStep, class Apply>
std::int64_t inTwoPhases(const StepSample* steps, std::size_t n, PlanStep plan, Apply apply) {
    constexpr std::size_t run = 64;
    Plan plans[run];
    std::int64_t contained = 0;
    for (std::size_t from = 0; from < n; from += run) {
        const std::size_t count = n - from < run ? n - from : run;
        for (std::size_t k = 0; k < count; ++k) plans[k] = plan(steps[from + k]);
        for (std::size_t k = 0; k < count; ++k) contained += apply(plans[k], steps[from + k]) ? 1 : 0;
    }
    return contained;
}
