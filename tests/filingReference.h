// The filing of one step at a time, written straight from the rules, as the
// reference that the batch operations of the reading passes are checked
// against.
#pragma once

#include <cmath>

#include "binning/filedStep.h"
#include "binning/stepLocation.h"

namespace testing_support {

inline void widenOne(pulldist::BinSet& set, double X1, double X2, double work) {
    pulldist::PositionBin* b = pulldist::locateStep(set, X1, X2);
    if (!b) return;
    b->velocity.widenTo((X2 - X1) / set.timeStep);
    b->work.widenTo(pulldist::scaledWorkOf(*b, X2 - X1, work));
}

inline void countOne(pulldist::BinSet& set, double X1, double X2, double work) {
    const double dX = X2 - X1;
    const double v = dX / set.timeStep;
    pulldist::PositionBin* b = pulldist::locateStep(set, X1, X2);
    if (!b) return;
    const double weight = pulldist::weightOf(*b, dX);
    const std::ptrdiff_t jv = std::isfinite(work) ? b->velocity.entryFor(v) : -1;
    if (jv >= 0) {
        pulldist::HistogramEntry& e = b->velocity.entry(jv);
        e.count += 1;
        e.work += work;
        e.weight += weight;
    }
    const double scaledWork = pulldist::scaledWorkOf(*b, dX, work);
    const std::ptrdiff_t jw = b->work.entryFor(scaledWork);
    if (jw >= 0) {
        pulldist::HistogramEntry& e = b->work.entry(jw);
        e.count += 1;
        e.weight += weight;
        e.work += work;
        b->workSums.scaledWork += scaledWork;
        b->workSums.count += 1;
    }
}

}  // namespace testing_support
