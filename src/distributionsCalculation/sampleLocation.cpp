#include <algorithm>
#include <cmath>

#include "sampleBinning.h"

namespace {
void widenVelocityRange(xBin& b, double dX) {
    const double v = dX / b.dt;
    // Two independent strict tests: one value may move both ends; NaN moves neither.
    if (v > b.vMax) b.vMax = v;
    if (v < b.vMin) b.vMin = v;
}

void widenWorkRange(xBin& b, double dX, double work) {
    const double scaledWork = scaledWorkOf(b, dX, work);
    if (scaledWork > b.wMax) b.wMax = scaledWork;
    if (scaledWork < b.wMin) b.wMin = scaledWork;
}
}  // namespace

void velocityBoundariesDeterminator(BinSet& bin, double X1, double X2) {
    if (xBin* b = locateSample(bin, X1, X2)) widenVelocityRange(*b, X2 - X1);
}

void workBoundariesDeterminator(BinSet& bin, double X1, double X2, double work) {
    if (xBin* b = locateSample(bin, X1, X2)) widenWorkRange(*b, X2 - X1, work);
}

std::int64_t widenRangesOfBatch(BinSet& forward, BinSet& reverse, const StepSample* steps, std::size_t n) {
    struct Planned {
        xBin* bin;
        double v, scaledWork;
    };
    constexpr std::size_t most = 512;
    Planned plan[most];
    std::int64_t contained = 0;
    for (std::size_t from = 0; from < n; from += most) {
        const std::size_t count = std::min(most, n - from);
        for (std::size_t k = 0; k < count; ++k) {
            const StepSample& s = steps[from + k];
            xBin* b = locateSample(s.isForward ? forward : reverse, s.X1, s.X2);
            const double dX = s.X2 - s.X1;
            plan[k] = {b, b ? dX / b->dt : 0, b ? scaledWorkOf(*b, dX, s.work) : 0};
        }
        for (std::size_t k = 0; k < count; ++k) {
            xBin* b = plan[k].bin;
            if (!b) continue;
            ++contained;
            if (plan[k].v > b->vMax) b->vMax = plan[k].v;
            if (plan[k].v < b->vMin) b->vMin = plan[k].v;
            if (plan[k].scaledWork > b->wMax) b->wMax = plan[k].scaledWork;
            if (plan[k].scaledWork < b->wMin) b->wMin = plan[k].scaledWork;
        }
    }
    return contained;
}
