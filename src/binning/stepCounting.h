// The counting passes: every step that lies in a position bin is counted into
// the entries of its velocity and scaled-work histograms and into the bin's
// running work sums.
#pragma once

#include <cstdint>

#include "binning/binSetView.h"
#include "binning/filedStep.h"
#include "binning/positionBin.h"

namespace pulldist {

// What counting one step changes, worked out before anything is changed. It
// only reads the bins' layouts and ranges, which counting leaves alone, so it
// may be worked out on another thread while earlier steps are counted.
struct CountPlan {
    PositionBin* bin = nullptr;  // nullptr: the step lies in no position bin
    double weight = 0, scaledWork = 0;
    double speed = 0;  // |dX| / time step
    std::int32_t velocityEntry = -1, workEntry = -1;  // -1: not counted there
    bool velocityAtTop = false, workAtTop = false;    // not counted: on the upper end of the range
};

CountPlan planCount(BinSet& forward, BinSet& reverse, const FiledStep& s);
// The same plan from views of the two sets, for a thread that must not read
// the bins while they change.
CountPlan planCount(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s);

// Fetches the entries the plan will change into the cache.
inline void prefetchEntries(const CountPlan& p) {
    if (p.velocityEntry >= 0) __builtin_prefetch(&p.bin->velocity.entry(p.velocityEntry), 1);
    if (p.workEntry >= 0) __builtin_prefetch(&p.bin->work.entry(p.workEntry), 1);
}

void closeTraversal(OpenTraversal& open);

// Counts the planned step whose (unscaled) work is `work`; steps must be
// applied in the order of the lines, for the sums and the traversals.
inline void applyCount(const CountPlan& p, double work, OpenTraversal& open, FilingCounts& counts) {
    // A line in another bin, in the other set or in none ends the traversal
    // under way; a line of the same bin and set continues it, whether or not
    // its work was counted.
    if (p.bin != open.bin) {
        closeTraversal(open);
        open.bin = p.bin;
    }
    if (!p.bin) return;
    ++counts.contained;
    if (p.velocityEntry >= 0) p.bin->velocity.entry(p.velocityEntry).add(p.weight, work);
    if (p.velocityAtTop) p.bin->velocity.noteLostAtTop();
    if (p.workAtTop) p.bin->work.noteLostAtTop();
    if (p.workEntry >= 0) {
        // The work histogram's entries carry the unscaled work like the
        // velocity histogram's; the sums carry the scaled one.
        p.bin->work.entry(p.workEntry).add(p.weight, work);
        p.bin->workSums.scaledWork += p.scaledWork;
        p.bin->workSums.count += 1;
        p.bin->workSums.speed += p.speed;
        open.scaledWork += p.scaledWork;
        open.steps += 1;
    }
}

// Counts a batch of steps, in step order. A step enters each histogram only
// when its value lies in that histogram's range, judged separately for the
// two; what enters the work histogram also enters the work sums and the sums
// of its traversal. `open` is the traversal under way when the batch starts
// and when it ends; closeTraversal ends it at the end of the pass.
FilingCounts countSteps(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                        OpenTraversal& open);

}  // namespace pulldist
