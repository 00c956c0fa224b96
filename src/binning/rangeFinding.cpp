#include "binning/rangeFinding.h"

#include <cmath>

#include "binning/stepLocation.h"

namespace pulldist {

namespace {
// x - x is 0 for every finite x and NaN for an infinity or a NaN: one test
// for several values, without a branch for each.
bool allFinite(double a, double b, double c) {
    return (a - a) + (b - b) + (c - c) == 0;
}


PositionBin* binOf(PositionBin* b) {
    return b;
}
PositionBin* binOf(const BinView* b) {
    return b ? b->bin : nullptr;
}

// The plan from a bin set or from its view: the same expressions on the same
// values, so the same plan to the bit.
template <class Set>
RangePlan planRangeIn(Set& set, const FiledStep& s) {
    auto* const b = locateStep(set, s.X1, s.X2);
    const double dX = s.X2 - s.X1;
    return RangePlan{binOf(b), b ? dX / set.timeStep : 0, b ? scaledWorkOf(*b, dX, s.work) : 0};
}
}  // namespace

RangePlan planRange(BinSet& forward, BinSet& reverse, const FiledStep& s) {
    return planRangeIn(s.isForward ? forward : reverse, s);
}

RangePlan planRange(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s) {
    return planRangeIn(s.isForward ? forward : reverse, s);
}

bool rangeStepIsFinite(const FiledStep& s, const RangePlan& p) {
    return allFinite(s.X1, s.X2, s.work) && allFinite(p.velocity, p.scaledWork, 0);
}

FilingCounts widenRanges(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n) {
    FilingCounts counts;
    inTwoPhases<RangePlan>(
        steps, n, [&](const FiledStep& s) { return planRange(forward, reverse, s); },
        [&](const RangePlan& p, const FiledStep& s, std::size_t index) {
            // Finiteness judged here rather than in the plan: a flag in the
            // plan would cost the store of every plan a stall.
            applyRange(p, rangeStepIsFinite(s, p), index, counts);
        });
    return counts;
}

}  // namespace pulldist
