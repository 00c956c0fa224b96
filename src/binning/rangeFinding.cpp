#include "binning/rangeFinding.h"

#include "binning/stepLocation.h"

namespace pulldist {

namespace {
// What a step widens, worked out before anything changes.
struct RangePlan {
    PositionBin* bin;  // nullptr: the step lies in no position bin
    double velocity, scaledWork;
};
}  // namespace

std::int64_t widenRanges(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n) {
    return inTwoPhases<RangePlan>(
        steps, n,
        [&](const FiledStep& s) {
            BinSet& set = s.isForward ? forward : reverse;
            PositionBin* b = locateStep(set, s.X1, s.X2);
            const double dX = s.X2 - s.X1;
            return RangePlan{b, b ? dX / set.timeStep : 0, b ? scaledWorkOf(*b, dX, s.work) : 0};
        },
        [](const RangePlan& p, const FiledStep&) {
            if (!p.bin) return false;
            p.bin->velocity.widenTo(p.velocity);
            p.bin->work.widenTo(p.scaledWork);
            return true;
        });
}

}  // namespace pulldist
