// Bin sets for tests: a range cut into bins, and histograms laid out over
// given ranges.
#pragma once

#include "binning/positionBin.h"

namespace testing_support {

inline pulldist::BinSet makeSet(double xInit, double xFin, int bins, int workEntries = 4, int velocityEntries = 4,
                                double timeStep = 1) {
    pulldist::BinGeometry g;
    g.positionBins = bins;
    g.start = xInit;
    g.binSize = (xFin - xInit) / bins;
    g.timeStep = timeStep;
    g.velocityEntries = velocityEntries;
    g.workEntries = workEntries;
    return pulldist::makeBinSet(g);
}

// Widens a histogram to [low, high] and lays it out there.
inline void layOutOver(pulldist::Histogram& h, double low, double high) {
    h.widenTo(low);
    h.widenTo(high);
    h.layOut();
}

}  // namespace testing_support
