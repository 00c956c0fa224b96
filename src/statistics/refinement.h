// Between the counting passes: the peak of every histogram, the narrowing of
// its range to where the counts reach a fraction of the peak count, and the
// fresh layout over the narrowed range for the next pass.
#pragma once

#include "binning/positionBin.h"

namespace pulldist {

// The peak and peak count of both histograms of every bin.
void findPeaks(BinSet& set);

// Every histogram's range narrowed with the fraction of its peak count.
void narrowRanges(BinSet& set, double fraction);

// Both histograms of every bin laid out anew over their ranges, emptied and
// without peaks, and the work sums and moments back at zero, ready for the
// next counting pass.
void layOutAnew(BinSet& set);

}  // namespace pulldist
