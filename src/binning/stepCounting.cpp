#include "binning/stepCounting.h"

#include <cmath>

#include "binning/stepLocation.h"

namespace pulldist {

CountPlan planCount(BinSet& forward, BinSet& reverse, const FiledStep& s) {
    BinSet& set = s.isForward ? forward : reverse;
    CountPlan p;
    const double dX = s.X2 - s.X1;
    const double v = dX / set.timeStep;  // the set's time step, read before the lookup
    p.bin = locateStep(set, s.X1, s.X2);
    if (!p.bin) return p;
    PositionBin& b = *p.bin;
    p.weight = weightOf(b, dX);
    p.speed = std::fabs(v);
    p.scaledWork = scaledWorkOf(b, dX, s.work);
    // A work that is not finite would turn the entry's work sum into NaN: such
    // a step is left out of the velocity histogram. A velocity that is not
    // finite finds no entry by itself.
    p.velocityEntry = std::isfinite(s.work) ? static_cast<std::int32_t>(b.velocity.entryFor(v)) : -1;
    p.workEntry = static_cast<std::int32_t>(b.work.entryFor(p.scaledWork));
    p.velocityAtTop = p.velocityEntry < 0 && std::isfinite(s.work) && v == b.velocity.high();
    p.workAtTop = p.workEntry < 0 && p.scaledWork == b.work.high();
    return p;
}

void closeTraversal(OpenTraversal& open) {
    if (open.bin && open.steps > 0) {
        open.bin->traversalSums.add(open.scaledWork, static_cast<double>(open.steps));
    }
    open = OpenTraversal{};
}

FilingCounts countSteps(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                        OpenTraversal& open) {
    FilingCounts counts;
    inTwoPhases<CountPlan>(
        steps, n,
        [&](const FiledStep& s) {
            // The histogram entries are scattered over the bins' tables;
            // fetching them now lets the updates, made once the whole run is
            // planned, find them in the cache instead of waiting on memory one
            // step at a time.
            const CountPlan p = planCount(forward, reverse, s);
            prefetchEntries(p);
            return p;
        },
        [&](const CountPlan& p, const FiledStep& s, std::size_t) { applyCount(p, s.work, open, counts); });
    return counts;
}

}  // namespace pulldist
