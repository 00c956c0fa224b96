#include "statistics/refinement.h"

namespace pulldist {

void findPeaks(BinSet& set) {
    for (PositionBin& b : set.bins) {
        b.work.findPeak();
        b.velocity.findPeak();
    }
}

void narrowRanges(BinSet& set, double fraction) {
    for (PositionBin& b : set.bins) {
        b.work.narrow(fraction);
        b.velocity.narrow(fraction);
    }
}

void layOutAnew(BinSet& set) {
    for (PositionBin& b : set.bins) {
        b.work.layOut();
        b.velocity.layOut();
        b.workSums = WorkSums{};
        b.traversalSums = TraversalSums{};
        b.moments = WorkMoments{};
    }
}

}  // namespace pulldist
