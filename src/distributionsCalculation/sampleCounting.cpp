#include <cmath>

#include "sampleBinning.h"

namespace {
// Entry of a histogram with `entries` bins starting at `low`, `width` wide:
// half-open ranges, so a value on the upper edge falls outside when the
// division comes out exact.
std::optional<std::size_t> entryIndex(double value, double low, double width, std::size_t entries) {
    const auto j = floorIndex((value - low) / width);
    if (!j || *j < 0 || static_cast<std::size_t>(*j) >= entries) return std::nullopt;
    return static_cast<std::size_t>(*j);
}

// |dX / binSize|: the fraction of the bin width that the step covered.
double weightOf(const xBin& b, double dX) { return std::fabs(dX / b.binSize); }

void countVelocity(xBin& b, double v, double weight, double work) {
    const auto j = entryIndex(v, b.vMin, b.dv, b.V.size());
    if (!j) return;
    velocityBin& e = b.V[*j];
    e.count += 1;
    e.work += work;
    e.weight += weight;
}

void countWork(xBin& b, double dX, double weight, double work) {
    const double scaledWork = scaledWorkOf(b, dX, work);
    const auto j = entryIndex(scaledWork, b.wMin, b.dw, b.W.size());
    if (!j) return;
    workBin& e = b.W[*j];
    e.count += 1;
    e.weight += weight;
    b.wMean += scaledWork;
    b.tsCount += 1;
}
}  // namespace

void velocityCounter(BinSet& bin, double X1, double X2, double work) {
    if (bin.empty()) return;
    const double dX = X2 - X1;
    const double v = dX / bin.front().dt;
    if (xBin* b = locateSample(bin, X1, X2)) countVelocity(*b, v, weightOf(*b, dX), work);
}

void workCounter(BinSet& bin, double X1, double X2, double work) {
    if (xBin* b = locateSample(bin, X1, X2)) {
        const double dX = X2 - X1;
        countWork(*b, dX, weightOf(*b, dX), work);
    }
}

bool countSample(BinSet& bin, double X1, double X2, double work) {
    if (bin.empty()) return false;
    const double dX = X2 - X1;
    const double v = dX / bin.front().dt;
    xBin* b = locateSample(bin, X1, X2);
    if (!b) return false;
    // Both histograms add the same weight, computed once.
    const double weight = weightOf(*b, dX);
    countVelocity(*b, v, weight, work);
    countWork(*b, dX, weight, work);
    return true;
}
