#include "statistics/workMoments.h"

#include <cmath>

namespace pulldist {

namespace {

double meanOf(const WorkSums& sums) {
    return sums.count > 0 ? sums.scaledWork / static_cast<double>(sums.count) : 0;
}

// The order of operations fixes the last bit of each result, which the
// summary shows: squares and cubes as x * x and x * (x * x), the standard
// error as sqrt(S2) / N, the skewness over the cube of sqrt(N) times it.
void spreadAbout(const Histogram& work, WorkMoments& m) {
    std::int64_t N = 0;
    double S2 = 0;
    double mu3 = 0;
    const auto& entries = work.entries();
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const double n = static_cast<double>(entries[j].count);
        const double d = work.midpoint(j) - m.mean;
        S2 = S2 + n * (d * d);
        mu3 = mu3 + n * (d * (d * d));
        N = N + entries[j].count;
    }
    const double count = static_cast<double>(N);
    // With N = 0 both quotients are 0 / 0: NaN, as the summary shows it.
    m.standardError = std::sqrt(S2) / count;
    mu3 = mu3 / count;
    const double s = std::sqrt(count) * m.standardError;
    m.skewness = mu3 / (s * (s * s));
}

}  // namespace

void computeWorkMoments(BinSet& set) {
    for (PositionBin& b : set.bins) {
        b.moments.mean = meanOf(b.workSums);
        spreadAbout(b.work, b.moments);
    }
}

}  // namespace pulldist
