#include <cmath>
#include <limits>

#include "sampleBinning.h"

std::optional<std::int32_t> floorIndex(double q) {
    const double f = std::floor(q);
    // The negated test rejects NaN as well as floors beyond either end.
    if (!(f >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          f <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(f);
}

namespace {
bool contains(const xBin& b, double X1, double X2) {
    if (b.binSize > 0) return X1 > b.xi && X1 < b.xf && X2 > b.xi && X2 < b.xf;
    if (b.binSize < 0) return X1 < b.xi && X1 > b.xf && X2 < b.xi && X2 > b.xf;
    return false;  // zero or not-a-number width holds nothing
}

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

xBin* locateSample(BinSet& bin, double X1, double X2) {
    if (bin.empty()) return nullptr;
    const xBin& first = bin.front();
    const auto i = floorIndex((X1 - first.xi) / first.binSize);
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= bin.size()) return nullptr;
    xBin& candidate = bin[static_cast<std::size_t>(*i)];
    return contains(candidate, X1, X2) ? &candidate : nullptr;
}

double scaledWorkOf(const xBin& located, double dX, double work) {
    // The magnitude is taken of the width ratio alone; the sign is the work's.
    return std::fabs(located.binSize / dX) * work;
}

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
