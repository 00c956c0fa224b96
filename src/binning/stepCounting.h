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

// A planned counting step, in one cache line of 64 bytes (every byte of it
// crosses from one core to another when workers plan): the step itself,
// for what follows every line in order (cycles, sweeps), and its plan, the
// bin by its place in the bin table, the two "on the upper end" cases folded
// into the entries. It has no default values, so that an array of them is
// not written before it is used.
struct alignas(64) CountRecord {
    static constexpr std::int32_t notCounted = -1;
    static constexpr std::int32_t atTop = -2;  // not counted: on the upper end of the range

    double X1, X2, work;  // the step: its coordinates and its (unscaled) work
    double weight, scaledWork, speed;
    std::int32_t bin;  // -1: the step lies in no position bin
    std::int32_t velocityEntry, workEntry;  // an entry, notCounted or atTop
    std::uint32_t tag;  // the caller's own (the reading pass keeps the line there), or'ed with forwardFlag
};
static_assert(sizeof(CountRecord) == 64, "a counting record fills one cache line");

// A step of zero length, X1 = X2: the direction rule of the counting passes
// files it forward, but it has no direction of its own. dX = 0 as that rule
// tests it (a NaN or an infinite end gives no zero).
inline bool isZeroLength(const CountRecord& r) {
    return r.X2 - r.X1 == 0;
}

// The records of n steps with their tags, into `out`: the bin lookup, the
// entries of the velocity and of the scaled work (a step enters each
// histogram only when its value lies in that histogram's range, judged
// separately for the two), weight, speed and scaled work; the tag of a step
// filed forward is or'ed with `forwardFlag`. One loop whose steps do not wait
// on each other, so that their divisions overlap; it only reads the views.
void planCountRecords(const BinSetViews& views, const FiledStep* steps, const std::uint32_t* tags, std::size_t n,
                      std::uint32_t forwardFlag, CountRecord* out);

// Fetches the entries the record will change into the cache; `bins` is the
// bin table the record's bin is a place in.
inline void prefetchEntries(const CountRecord& r, PositionBin* const* bins) {
    if (r.bin < 0) return;
    const PositionBin& b = *bins[r.bin];
    if (r.velocityEntry >= 0) __builtin_prefetch(b.velocity.entries().data() + r.velocityEntry, 1);
    if (r.workEntry >= 0) __builtin_prefetch(b.work.entries().data() + r.workEntry, 1);
}

// Counts n records into the entries, the work sums and the traversals of
// their bins, in record order, which must be the order of the lines; returns
// how many of the steps lay in a bin. What enters the work histogram also
// enters the work sums and the sums of its traversal. A line in another bin,
// in the other set or in none ends the traversal under way; a line of the
// same bin and set continues it, whether or not its work was counted. A line
// of zero length, filed forward wherever it lies, is counted in its bin's
// histograms but neither ends nor begins a traversal: the traversal under way
// goes on past it, as if the line were not in the log (its scaled work is
// infinite or NaN, so it never enters the work sums). `open`
// is the traversal under way before the first record and after the last;
// closeTraversal ends it at the end of a file.
std::int64_t applyCountRecords(const CountRecord* records, std::size_t n, PositionBin* const* bins,
                               OpenTraversal& open);

// Adds the traversal under way to its bin's traversal sums and starts none.
void closeTraversal(OpenTraversal& open);

}  // namespace pulldist
