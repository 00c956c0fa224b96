// The counting passes: every step that lies in a position bin is counted into
// the entries of its velocity and scaled-work histograms and into the bin's
// running work sums.
#pragma once

#include "binning/filedStep.h"
#include "binning/positionBin.h"

namespace pulldist {

// Counts a batch of steps, in step order. A step enters each histogram only
// when its value lies in that histogram's range, judged separately for the
// two; what enters the work histogram also enters the work sums and the sums
// of its traversal. `open` is the traversal under way when the batch starts
// and when it ends; closeTraversal ends it at the end of the pass.
FilingCounts countSteps(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                        OpenTraversal& open);
void closeTraversal(OpenTraversal& open);

}  // namespace pulldist
