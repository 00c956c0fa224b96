// Stage 1: every step that lies in a position bin widens that bin's velocity
// range and scaled-work range.
#pragma once

#include <cstdint>

#include "binning/binSetView.h"
#include "binning/filedStep.h"
#include "binning/positionBin.h"

namespace pulldist {

// What a step widens, worked out before anything changes: only reads the
// bins' geometry, which no step changes, so it may be worked out on another
// thread while earlier steps are applied.
struct RangePlan {
    PositionBin* bin;  // nullptr: the step lies in no position bin
    double velocity, scaledWork;
};

RangePlan planRange(BinSet& forward, BinSet& reverse, const FiledStep& s);
// The same plan from views of the two sets, for a thread that must not read
// the bins while they change.
RangePlan planRange(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s);

// Whether the step's position, work, and velocity and scaled work in its bin
// are all finite: a step that is not widens no range.
bool rangeStepIsFinite(const FiledStep& s, const RangePlan& p);

// Widens the ranges of the planned step's bin, counting it in `counts`;
// `finite` is rangeStepIsFinite of the step, `index` its place in the batch.
inline void applyRange(const RangePlan& p, bool finite, std::size_t index, FilingCounts& counts) {
    if (!finite && counts.notFinite++ == 0) counts.firstNotFinite = static_cast<std::ptrdiff_t>(index);
    if (!p.bin) return;
    ++counts.contained;
    // Each histogram leaves out a value that is not finite by itself.
    p.bin->velocity.widenTo(p.velocity);
    p.bin->work.widenTo(p.scaledWork);
}

// A range plan as a worker hands it to the calling thread, in 24 bytes: the
// bin by its place in the bin table (binTableOf). No default values, so that
// an array of them is not written before it is used.
struct RangeRecord {
    double velocity, scaledWork;
    std::int32_t bin;   // -1: the step lies in no position bin
    std::uint32_t tag;  // not read here: the caller's own (the reading pass keeps the line's length there)
};

// The record of the step, planned from views of the two sets as planRange
// plans it, with `tag` as its tag; `finite` receives rangeStepIsFinite.
RangeRecord rangeRecordOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s,
                          std::uint32_t tag, bool& finite);
// The records of n steps with their tags, into `out`, the tag of a step that
// is not finite (rangeStepIsFinite) or'ed with `notFiniteFlag`: one loop
// whose steps do not wait on each other, so that their divisions overlap.
void rangeRecordsOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep* steps,
                    const std::uint32_t* tags, std::size_t n, std::uint32_t notFiniteFlag, RangeRecord* out);

// Widens the ranges of the recorded step's bin as applyRange widens them
// for its plan (the step's finiteness is the caller's to count).
inline void applyRangeRecord(const RangeRecord& r, PositionBin* const* bins, FilingCounts& counts) {
    if (r.bin < 0) return;
    ++counts.contained;
    PositionBin& b = *bins[r.bin];
    b.velocity.widenTo(r.velocity);
    b.work.widenTo(r.scaledWork);
}

// Widens the ranges of the bins of a batch of steps, in step order.
FilingCounts widenRanges(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n);

}  // namespace pulldist
