#include "binning/stepCounting.h"

#include <cmath>

#include "binning/stepLocation.h"

namespace pulldist {

namespace {

// What counting one step changes, worked out before anything is changed.
struct CountPlan {
    PositionBin* bin = nullptr;  // nullptr: the step lies in no position bin
    double weight = 0, scaledWork = 0;
    double speed = 0;  // |dX| / time step
    std::ptrdiff_t velocityEntry = -1, workEntry = -1;  // -1: not counted there
    bool velocityAtTop = false, workAtTop = false;      // not counted: on the upper end of the range
};

void addTo(HistogramEntry& e, double weight, double work) {
    e.count += 1;
    e.weight += weight;
    e.work += work;
}

CountPlan planCount(BinSet& set, const FiledStep& s) {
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
    p.velocityEntry = std::isfinite(s.work) ? b.velocity.entryFor(v) : -1;
    p.workEntry = b.work.entryFor(p.scaledWork);
    p.velocityAtTop = p.velocityEntry < 0 && std::isfinite(s.work) && v == b.velocity.high();
    p.workAtTop = p.workEntry < 0 && p.scaledWork == b.work.high();
    // The histogram entries are scattered over the bins' tables; fetching them
    // now lets the updates, made once the whole run is planned, find them in
    // the cache instead of waiting on memory one step at a time.
    if (p.velocityEntry >= 0) __builtin_prefetch(&b.velocity.entry(p.velocityEntry), 1);
    if (p.workEntry >= 0) __builtin_prefetch(&b.work.entry(p.workEntry), 1);
    return p;
}

}  // namespace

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
        steps, n, [&](const FiledStep& s) { return planCount(s.isForward ? forward : reverse, s); },
        [&](const CountPlan& p, const FiledStep& s, std::size_t) {
            // A line in another bin, in the other set or in none ends the
            // traversal under way; a line of the same bin and set continues it,
            // whether or not its work was counted.
            if (p.bin != open.bin) {
                closeTraversal(open);
                open.bin = p.bin;
            }
            if (!p.bin) return;
            ++counts.contained;
            if (p.velocityEntry >= 0) addTo(p.bin->velocity.entry(p.velocityEntry), p.weight, s.work);
            if (p.velocityAtTop) p.bin->velocity.noteLostAtTop();
            if (p.workAtTop) p.bin->work.noteLostAtTop();
            if (p.workEntry >= 0) {
                // The work histogram's entries carry the unscaled work like the
                // velocity histogram's; the sums carry the scaled one.
                addTo(p.bin->work.entry(p.workEntry), p.weight, s.work);
                p.bin->workSums.scaledWork += p.scaledWork;
                p.bin->workSums.count += 1;
                p.bin->workSums.speed += p.speed;
                open.scaledWork += p.scaledWork;
                open.steps += 1;
            }
        });
    return counts;
}

}  // namespace pulldist
