#include <cmath>

#include "sampleBinning.h"

namespace {
// Entry of a histogram with `entries` bins starting at `low`, `width` wide:
// half-open ranges, so a value on the upper edge falls outside when the
// division comes out exact. -1 when the value is not counted.
std::ptrdiff_t entryIndex(double value, double low, double width, std::size_t entries) {
    return entryOf((value - low) / width, entries);
}

// |dX / binSize|: the fraction of the bin width that the step covered.
double weightOf(const xBin& b, double dX) {
    return std::fabs(dX / b.binSize);
}

void addToVelocityEntry(xBin& b, std::ptrdiff_t j, double work, double weight) {
    velocityBin& e = b.V[static_cast<std::size_t>(j)];
    e.count += 1;
    e.work += work;
    e.weight += weight;
}

void addToWorkEntry(xBin& b, std::ptrdiff_t j, double weight, double scaledWork) {
    workBin& e = b.W[static_cast<std::size_t>(j)];
    e.count += 1;
    e.weight += weight;
    b.wMean += scaledWork;
    b.tsCount += 1;
}

// What counting one step changes, worked out before anything is changed.
struct CountPlan {
    xBin* bin = nullptr;  // nullptr: the step lies in no position bin
    double weight = 0, scaledWork = 0;
    std::ptrdiff_t velocityEntry = -1, workEntry = -1;
};

CountPlan planCount(BinSet& set, double X1, double X2, double work) {
    CountPlan p;
    if (set.empty()) return p;
    const double dX = X2 - X1;
    const double v = dX / set.front().dt;  // the set's time step, read before the lookup
    p.bin = locateSample(set, X1, X2);
    if (!p.bin) return p;
    const xBin& b = *p.bin;
    p.weight = weightOf(b, dX);
    p.scaledWork = scaledWorkOf(b, dX, work);
    p.velocityEntry = entryIndex(v, b.vMin, b.dv, b.V.size());
    p.workEntry = entryIndex(p.scaledWork, b.wMin, b.dw, b.W.size());
    // The histogram entries are scattered over the bins' tables; fetching them
    // now lets the updates, made once the whole run is planned, find them in
    // the cache instead of waiting on memory one step at a time.
    if (p.velocityEntry >= 0) __builtin_prefetch(&p.bin->V[static_cast<std::size_t>(p.velocityEntry)], 1);
    if (p.workEntry >= 0) __builtin_prefetch(&p.bin->W[static_cast<std::size_t>(p.workEntry)], 1);
    return p;
}
}  // namespace

void velocityCounter(BinSet& bin, double X1, double X2, double work) {
    const CountPlan p = planCount(bin, X1, X2, work);
    if (p.velocityEntry >= 0) addToVelocityEntry(*p.bin, p.velocityEntry, work, p.weight);
}

void workCounter(BinSet& bin, double X1, double X2, double work) {
    const CountPlan p = planCount(bin, X1, X2, work);
    if (p.workEntry >= 0) addToWorkEntry(*p.bin, p.workEntry, p.weight, p.scaledWork);
}

std::int64_t countBatch(BinSet& forward, BinSet& reverse, const StepSample* steps, std::size_t n) {
    return inTwoPhases<CountPlan>(
        steps, n, [&](const StepSample& s) { return planCount(s.isForward ? forward : reverse, s.X1, s.X2, s.work); },
        [](const CountPlan& p, const StepSample& s) {
            if (!p.bin) return false;
            if (p.velocityEntry >= 0) addToVelocityEntry(*p.bin, p.velocityEntry, s.work, p.weight);
            if (p.workEntry >= 0) addToWorkEntry(*p.bin, p.workEntry, p.weight, p.scaledWork);
            return true;
        });
}
