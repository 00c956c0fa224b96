#include "refinement.h"

namespace {

// The fullest entry, the lowest-numbered on a tie. Only a count strictly above
// the running peak moves it, so all-empty histograms keep the previous peak.
template <class Entries, class Low, class High>
void findPeak(const Entries& entries, std::int64_t& peakCount, double& peak, Low low, High high) {
    for (const auto& e : entries) {
        if (e.count > peakCount) {
            peakCount = e.count;
            peak = (low(e) + high(e)) / 2;  // the midpoint: the sum first, then halved
        }
    }
}

// Narrows [rangeLow, rangeHigh] to the outer edges of the first and the last
// entry whose count reaches fraction * peakCount; an edge with no qualifying
// entry keeps its value.
template <class Entries, class Low, class High>
void narrowRange(const Entries& entries, std::int64_t peakCount, double fraction, double& rangeLow, double& rangeHigh,
                 Low low, High high) {
    const double threshold = static_cast<double>(peakCount) * fraction;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (static_cast<double>(it->count) >= threshold) {
            rangeLow = low(*it);
            break;
        }
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (static_cast<double>(it->count) >= threshold) {
            rangeHigh = high(*it);
            break;
        }
    }
}

const auto velocityLow = [](const velocityBin& e) { return e.vMin; };
const auto velocityHigh = [](const velocityBin& e) { return e.vMax; };
const auto workLow = [](const workBin& e) { return e.wMin; };
const auto workHigh = [](const workBin& e) { return e.wMax; };

}  // namespace

void workAndVelocityPeakFinder(BinSet& b) {
    for (xBin& x : b) {
        findPeak(x.W, x.wPeakCount, x.wPeak, workLow, workHigh);
        findPeak(x.V, x.vPeakCount, x.vPeak, velocityLow, velocityHigh);
    }
}

void velocityPeakFinder(BinSet& b) {
    for (xBin& x : b) {
        std::int64_t highest = 0;  // a local maximum: vPeakCount stays as it is
        findPeak(x.V, highest, x.vPeak, velocityLow, velocityHigh);
    }
}

void workAndVelocityBoundarySetter(BinSet& b, double fraction) {
    // All work ranges first, then all velocity ranges.
    for (xBin& x : b) narrowRange(x.W, x.wPeakCount, fraction, x.wMin, x.wMax, workLow, workHigh);
    for (xBin& x : b) narrowRange(x.V, x.vPeakCount, fraction, x.vMin, x.vMax, velocityLow, velocityHigh);
}

void workAndVelocityVectorResetter(BinSet& b) {
    for (xBin& x : b) {
        x.vPeakCount = 0;
        x.vPeak = 0;
        x.tsCount = 0;
        x.wPeakCount = 0;
        x.wSkewness = 0;
        x.wMean = 0;
        x.wPeak = 0;
        x.SDwMean = 0;
        // The same layout as the first one, applied in place to the existing entries.
        x.dw = (x.wMax - x.wMin) / static_cast<double>(x.numberOfWorkBins);
        for (std::int32_t j = 0; j < x.numberOfWorkBins; ++j) {
            workBin& e = x.W[static_cast<std::size_t>(j)];
            e.wMin = histogramEdge(x.wMin, j, x.dw);
            e.wMax = histogramEdge(x.wMin, j + 1, x.dw);
            e.weight = 0;
            e.count = 0;
        }
        x.dv = (x.vMax - x.vMin) / static_cast<double>(x.numberOfVelocityBins);
        for (std::int32_t j = 0; j < x.numberOfVelocityBins; ++j) {
            velocityBin& e = x.V[static_cast<std::size_t>(j)];
            e.vMin = histogramEdge(x.vMin, j, x.dv);
            e.vMax = histogramEdge(x.vMin, j + 1, x.dv);
            e.count = 0;
            e.weight = 0;
            e.work = 0;
        }
    }
}
