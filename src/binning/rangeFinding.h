// Stage 1: every step that lies in a position bin widens that bin's velocity
// range and scaled-work range. A step is planned first (its bin, velocity
// and scaled work, from the views of the sets, which only reads), then
// applied to its bin in the order of the lines; the same two functions serve
// one thread and many.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binning/binSetView.h"
#include "binning/filedStep.h"
#include "binning/positionBin.h"

namespace pulldist {

// A planned step of stage 1, in 24 bytes, the bin by its place in the bin
// table. No default values, so that an array of them is not written before
// it is used.
struct RangeRecord {
    double velocity, scaledWork;
    std::int32_t bin;   // -1: the step lies in no position bin
    std::uint32_t tag;  // not read here: the caller's own (the reading pass keeps the line there)
};
static_assert(sizeof(RangeRecord) == 24, "a range record is three words: every byte of it crosses cores");

// The flags that planning or's into the tag of a step's record.
struct RangeFlags {
    // The step's position or work, or its velocity or scaled work in its
    // bin, is not finite: it widens no range.
    std::uint32_t notFinite;
    // In no bin because an end of the step (not of zero length) lies
    // exactly on a bin edge (the containment test is strict): a regular grid
    // of positions that meets the edges loses every step that touches one.
    std::uint32_t onEdge;
    // In no bin because the step starts outside the range of its set.
    std::uint32_t outside;
    // Inside a bin with zero length: the coordinate did not move, so the
    // step has no scaled work (its work over no length); it is not counted
    // as a step that is not finite.
    std::uint32_t zeroLength;
    // Filed under forward: for the counts of each direction's steps.
    std::uint32_t forward;
};

// The records of n steps with their tags, into `out`, each tag or'ed with
// the flags that hold for its step; the velocity of a step in no bin is its
// velocity all the same. One loop whose steps do not wait on each other, so
// that their divisions overlap.
void planRangeRecords(const BinSetViews& views, const FiledStep* steps, const std::uint32_t* tags, std::size_t n,
                      const RangeFlags& flags, RangeRecord* out);

// Widens the ranges of the records' bins in record order; returns how many
// of the steps lay in a bin. Each histogram leaves out a value that is not
// finite by itself.
std::int64_t applyRangeRecords(const RangeRecord* records, std::size_t n, PositionBin* const* bins);

}  // namespace pulldist
