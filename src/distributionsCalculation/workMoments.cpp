#include <cmath>

#include "refinement.h"

void workAverageCalculator(BinSet& b) {
    // Pass 1: every mean is finished before any spread is taken about it.
    for (xBin& x : b) {
        x.wMean = x.tsCount > 0 ? x.wMean / static_cast<double>(x.tsCount) : 0;
    }
    // Pass 2: every counted sample stands at the midpoint of its work bin, its
    // deviation taken from the exact mean. The order of operations fixes the
    // last bit of each result: x * x and x * (x * x), sqrt(S2) / N, and the
    // skewness over the cube of sqrt(N) * SDwMean. SDwMean collects S2.
    for (xBin& x : b) {
        std::int64_t N = 0;
        double mu3 = 0;
        for (std::int32_t j = 0; j < x.numberOfWorkBins; ++j) {
            const workBin& e = x.W[static_cast<std::size_t>(j)];
            const double n = static_cast<double>(e.count);
            const double m = (e.wMin + e.wMax) / 2;
            const double d = m - x.wMean;
            x.SDwMean = x.SDwMean + n * (d * d);
            mu3 = mu3 + n * (d * (d * d));
            N = N + e.count;
        }
        const double count = static_cast<double>(N);
        // With N = 0 both quotients are 0 / 0: NaN, as the summary shows it.
        x.SDwMean = std::sqrt(x.SDwMean) / count;
        mu3 = mu3 / count;
        const double s = std::sqrt(count) * x.SDwMean;
        x.wSkewness = mu3 / (s * (s * s));
    }
}
