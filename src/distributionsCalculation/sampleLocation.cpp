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

bool widenRanges(BinSet& bin, double X1, double X2, double work) {
    xBin* b = locateSample(bin, X1, X2);
    if (!b) return false;
    const double dX = X2 - X1;
    widenVelocityRange(*b, dX);
    widenWorkRange(*b, dX, work);
    return true;
}
