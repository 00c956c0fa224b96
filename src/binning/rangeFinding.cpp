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

// The plan from a bin set or from its view: the same expressions on the same
// values, so the same plan to the bit.
// `where` receives the bin (of the set or of the view) the step lies in.
template <class Set, class Bin>
RangePlan planRangeIn(Set& set, const FiledStep& s, Bin** where) {
    auto* const b = locateStep(set, s.X1, s.X2);
    *where = b;
    const double dX = s.X2 - s.X1;
    return RangePlan{binOf(b), b ? dX / set.timeStep : 0, b ? scaledWorkOf(*b, dX, s.work) : 0};
}
}  // namespace

RangePlan planRange(BinSet& forward, BinSet& reverse, const FiledStep& s) {
    PositionBin* where;
    return planRangeIn(s.isForward ? forward : reverse, s, &where);
}

RangePlan planRange(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s) {
    const BinView* where;
    return planRangeIn(s.isForward ? forward : reverse, s, &where);
}

RangeRecord rangeRecordOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s,
                          std::uint32_t tag, bool& finite) {
    const BinView* where;
    const RangePlan p = planRangeIn(s.isForward ? forward : reverse, s, &where);
    finite = rangeStepIsFinite(s, p);
    return RangeRecord{p.velocity, p.scaledWork, where ? where->index : -1, tag};
}

void rangeRecordsOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep* steps,
                    const std::uint32_t* tags, std::size_t n, std::uint32_t notFiniteFlag, RangeRecord* out) {
    for (std::size_t k = 0; k < n; ++k) {
        const FiledStep& s = steps[k];
        const BinView* where;
        const RangePlan p = planRangeIn(s.isForward ? forward : reverse, s, &where);
        RangeRecord& r = out[k];
        r.velocity = p.velocity;
        r.scaledWork = p.scaledWork;
        r.bin = where ? where->index : -1;
        r.tag = tags[k] | (rangeStepIsFinite(s, p) ? 0 : notFiniteFlag);
    }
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
