/*
 * Widens the velocity and work ranges of the position bin that contains a step, one step at a time
 * or in batches. Both ways locate the bin first and drop a step that lies in none.
 */
#include "sampleBinning.h"

namespace {
// Two independent strict tests each: one value may move both ends of a
// range; NaN moves neither.
void widenVelocityRange(xBin& b, double v) {
    if (v > b.vMax) b.vMax = v;
    if (v < b.vMin) b.vMin = v;
}

void widenWorkRange(xBin& b, double scaledWork) {
    if (scaledWork > b.wMax) b.wMax = scaledWork;
    if (scaledWork < b.wMin) b.wMin = scaledWork;
}
}  // namespace

void velocityBoundariesDeterminator(BinSet& bin, double X1, double X2) {
    if (xBin* b = locateSample(bin, X1, X2)) widenVelocityRange(*b, (X2 - X1) / b->dt);
}

void workBoundariesDeterminator(BinSet& bin, double X1, double X2, double work) {
    // For example, a step of 0.5 with work 3 in a bin 2 wide counts as |2 / 0.5| * 3 = 12.
    if (xBin* b = locateSample(bin, X1, X2)) widenWorkRange(*b, scaledWorkOf(*b, X2 - X1, work));
}

std::int64_t widenRangesOfBatch(BinSet& forward, BinSet& reverse, const StepSample* steps, std::size_t n) {
    struct RangePlan {
        xBin* bin;
        double v, scaledWork;
    };
    return inTwoPhases<RangePlan>(
        steps, n,
        [&](const StepSample& s) {
            xBin* b = locateSample(s.isForward ? forward : reverse, s.X1, s.X2);
            const double dX = s.X2 - s.X1;
            // Without a bin the zeros are only fillers: the second phase returns before using
            // them.
            return RangePlan{b, b ? dX / b->dt : 0, b ? scaledWorkOf(*b, dX, s.work) : 0};
        },
        [](const RangePlan& p, const StepSample&) {
            if (!p.bin) return false;
            widenVelocityRange(*p.bin, p.v);
            widenWorkRange(*p.bin, p.scaledWork);
            return true;
        });
}
