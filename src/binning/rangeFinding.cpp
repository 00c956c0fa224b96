#include "binning/rangeFinding.h"

#include <cmath>

#include "binning/stepLocation.h"

namespace pulldist {

namespace {
// What a step widens, worked out before anything changes.
struct RangePlan {
    PositionBin* bin;  // nullptr: the step lies in no position bin
    double velocity, scaledWork;
};

// x - x is 0 for every finite x and NaN for an infinity or a NaN: one test
// for several values, without a branch for each.
bool allFinite(double a, double b, double c) {
    return (a - a) + (b - b) + (c - c) == 0;
}
}  // namespace

FilingCounts widenRanges(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n) {
    FilingCounts counts;
    inTwoPhases<RangePlan>(
        steps, n,
        [&](const FiledStep& s) {
            BinSet& set = s.isForward ? forward : reverse;
            PositionBin* b = locateStep(set, s.X1, s.X2);
            const double dX = s.X2 - s.X1;
            return RangePlan{b, b ? dX / set.timeStep : 0, b ? scaledWorkOf(*b, dX, s.work) : 0};
        },
        [&](const RangePlan& p, const FiledStep& s, std::size_t index) {
            // Judged here rather than in the plan: a flag in the plan would
            // cost the store of every plan a stall.
            const bool finite = allFinite(s.X1, s.X2, s.work) && allFinite(p.velocity, p.scaledWork, 0);
            if (!finite && counts.notFinite++ == 0) counts.firstNotFinite = static_cast<std::ptrdiff_t>(index);
            if (!p.bin) return;
            ++counts.contained;
            // Each histogram leaves out a value that is not finite by itself.
            p.bin->velocity.widenTo(p.velocity);
            p.bin->work.widenTo(p.scaledWork);
        });
    return counts;
}

}  // namespace pulldist
