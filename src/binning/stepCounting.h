// The counting passes: every step that lies in a position bin is counted into
// the entries of its velocity and scaled-work histograms and into the bin's
// running work sums.
#pragma once

#include <cstddef>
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

// A counting plan as a worker hands it to the calling thread, in 48 bytes
// (a CountPlan with the step's work takes 56, and every byte of it crosses
// from one core to another): the bin by its place in the bin table
// (binTableOf), the two "on the upper end" cases folded into the entries.
// It has no default values, so that an array of them is not written before
// it is used.
struct CountRecord {
    static constexpr std::int32_t notCounted = -1;
    static constexpr std::int32_t atTop = -2;  // not counted: on the upper end of the range

    double weight, scaledWork, speed, work;
    std::int32_t bin;  // -1: the step lies in no position bin
    std::int32_t velocityEntry, workEntry;  // an entry, notCounted or atTop
    std::uint32_t tag;  // not read here: the caller's own (the reading pass keeps the line's length there)
};

// The record of the step, planned from views of the two sets as planCount
// plans it, with `tag` as its tag.
CountRecord countRecordOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s,
                          std::uint32_t tag);
// The records of n steps with their tags, into `out`: one loop whose steps
// do not wait on each other, so that their divisions overlap.
void countRecordsOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep* steps,
                    const std::uint32_t* tags, std::size_t n, CountRecord* out);

// Fetches the entries the record will change into the cache; `bins` is the
// bin table the record's bin is a place in.
inline void prefetchEntries(const CountRecord& r, PositionBin* const* bins) {
    if (r.bin < 0) return;
    const PositionBin& b = *bins[r.bin];
    if (r.velocityEntry >= 0) __builtin_prefetch(b.velocity.entries().data() + r.velocityEntry, 1);
    if (r.workEntry >= 0) __builtin_prefetch(b.work.entries().data() + r.workEntry, 1);
}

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

// Counts the recorded step exactly as applyCount counts its plan; records
// must be applied in the order of the lines.
inline void applyCountRecord(const CountRecord& r, PositionBin* const* bins, OpenTraversal& open,
                             FilingCounts& counts) {
    PositionBin* const bin = r.bin >= 0 ? bins[r.bin] : nullptr;
    if (bin != open.bin) {
        closeTraversal(open);
        open.bin = bin;
    }
    if (!bin) return;
    ++counts.contained;
    if (r.velocityEntry >= 0) {
        bin->velocity.entry(r.velocityEntry).add(r.weight, r.work);
    } else if (r.velocityEntry == CountRecord::atTop) {
        bin->velocity.noteLostAtTop();
    }
    if (r.workEntry >= 0) {
        bin->work.entry(r.workEntry).add(r.weight, r.work);
        bin->workSums.scaledWork += r.scaledWork;
        bin->workSums.count += 1;
        bin->workSums.speed += r.speed;
        open.scaledWork += r.scaledWork;
        open.steps += 1;
    } else if (r.workEntry == CountRecord::atTop) {
        bin->work.noteLostAtTop();
    }
}

// Counts n records in order, exactly as applyCountRecord counts them one by
// one. While consecutive records name the same bin, its work sums and the
// open traversal's sums are kept in registers and written back when the bin
// changes: the same additions in the same order, without a wait on memory
// from one step to the next.
void applyCountRecords(const CountRecord* records, std::size_t n, PositionBin* const* bins, OpenTraversal& open,
                       FilingCounts& counts);

// Counts a batch of steps, in step order. A step enters each histogram only
// when its value lies in that histogram's range, judged separately for the
// two; what enters the work histogram also enters the work sums and the sums
// of its traversal. `open` is the traversal under way when the batch starts
// and when it ends; closeTraversal ends it at the end of the pass.
FilingCounts countSteps(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                        OpenTraversal& open);

}  // namespace pulldist
