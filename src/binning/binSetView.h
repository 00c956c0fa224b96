// A copy of what planning a step reads from a bin set: the position bins'
// ends and widths and their histograms' layouts and upper ends, none of
// which a pass changes. Workers that plan steps read the copy, so that the
// bins the calling thread changes share no cache line with what they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "binning/histogram.h"
#include "binning/positionBin.h"

namespace pulldist {

struct HistogramView {
    double origin = 0, width = 0, upper = 0;
    std::size_t size = 0;

    // The same expressions as Histogram's.
    std::ptrdiff_t entryFor(double value) const { return entryOf((value - origin) / width, size); }
    double high() const { return upper; }
};

struct BinView {
    double start, end, width;
    PositionBin* bin;     // the bin itself, which only the calling thread changes
    std::int32_t index;   // its place in the bin table of the two sets (binTableOf)
    HistogramView velocity, work;
};

struct BinSetView {
    std::vector<BinView> bins;
    double timeStep = 0;
};

// The position bin that a step located in a set or in its view lies in:
// the bin itself, or the one the view's entry stands for; nullptr for none.
inline PositionBin* binOf(PositionBin* b) {
    return b;
}
inline PositionBin* binOf(const BinView* b) {
    return b ? b->bin : nullptr;
}

// The view of a set whose bins start at place `firstIndex` of the bin table.
BinSetView viewOf(BinSet& set, std::int32_t firstIndex = 0);

// The bins of both sets in one table, forward's first: a planned step names
// its bin by its place here, in 4 bytes instead of a pointer's 8.
std::vector<PositionBin*> binTableOf(BinSet& forward, BinSet& reverse);

}  // namespace pulldist
