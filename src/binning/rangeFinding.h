// Stage 1: every step that lies in a position bin widens that bin's velocity
// range and scaled-work range.
#pragma once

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

// Widens the ranges of the bins of a batch of steps, in step order.
FilingCounts widenRanges(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n);

}  // namespace pulldist
