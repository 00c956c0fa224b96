// Stage 1: every step that lies in a position bin widens that bin's velocity
// range and scaled-work range.
#pragma once

#include "binning/filedStep.h"
#include "binning/positionBin.h"

namespace pulldist {

// Widens the ranges of the bins of a batch of steps, in step order.
FilingCounts widenRanges(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n);

}  // namespace pulldist
