#include <algorithm>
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

std::int64_t countBatch(BinSet& forward, BinSet& reverse, const StepSample* steps, std::size_t n) {
    struct Planned {
        xBin* bin;
        double weight, scaledWork;
        std::ptrdiff_t velocityEntry, workEntry;  // -1: not counted there
    };
    constexpr std::size_t most = 512;
    Planned plan[most];
    std::int64_t contained = 0;
    for (std::size_t from = 0; from < n; from += most) {
        const std::size_t count = std::min(most, n - from);
        for (std::size_t k = 0; k < count; ++k) {
            const StepSample& s = steps[from + k];
            BinSet& set = s.isForward ? forward : reverse;
            Planned& p = plan[k];
            p.bin = set.empty() ? nullptr : locateSample(set, s.X1, s.X2);
            if (!p.bin) continue;
            const xBin& b = *p.bin;
            const double dX = s.X2 - s.X1;
            const double v = dX / set.front().dt;
            p.weight = weightOf(b, dX);
            p.scaledWork = scaledWorkOf(b, dX, s.work);
            const auto j = entryIndex(v, b.vMin, b.dv, b.V.size());
            p.velocityEntry = j ? static_cast<std::ptrdiff_t>(*j) : -1;
            const auto i = entryIndex(p.scaledWork, b.wMin, b.dw, b.W.size());
            p.workEntry = i ? static_cast<std::ptrdiff_t>(*i) : -1;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const Planned& p = plan[k];
            if (!p.bin) continue;
            ++contained;
            if (p.velocityEntry >= 0) {
                velocityBin& e = p.bin->V[static_cast<std::size_t>(p.velocityEntry)];
                e.count += 1;
                e.work += steps[from + k].work;
                e.weight += p.weight;
            }
            if (p.workEntry >= 0) {
                workBin& e = p.bin->W[static_cast<std::size_t>(p.workEntry)];
                e.count += 1;
                e.weight += p.weight;
                p.bin->wMean += p.scaledWork;
                p.bin->tsCount += 1;
            }
        }
    }
    return contained;
}
