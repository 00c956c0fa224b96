// Whether a run has converged: PMF_wMean from the first 25, 50, 75 and 100 %
// of its clusters of cycles and from the second half alone, each with its
// error clustered on cycles. A system that was not in equilibrium when the
// pull began drifts from the first half to the second.
#pragma once

#include <cstddef>
#include <vector>

#include "statistics/cycleSums.h"

namespace pulldist {

// PMF_wMean at the B + 1 edges from some clusters, and its clustered error.
struct PmfOfClusters {
    std::size_t clusters = 0;   // clusters of the part, with or without a counted step
    std::size_t withSteps = 0;  // those with a counted step, which the error counts
    std::vector<double> pmf;
    std::vector<double> error;
};

struct PmfConvergence {
    PmfOfClusters quarters[4];  // the first 25, 50, 75 and 100 % of the clusters
    PmfOfClusters secondHalf;   // the clusters after the first half
    const PmfOfClusters& firstHalf() const { return quarters[1]; }
};

// The first q/4 of the clusters are the first floor(q K / 4) of the K
// clusters in the order of their cycles; the second half the rest after
// floor(K / 2). Each part's PMF and error come from its own sums alone.
PmfConvergence convergenceOf(const CycleSums& sums);

// Whether the first half or the first quarter of the clusters lies apart
// from the second half, judged with the second half's error alone: a
// transient at the start inflates the first part's own error, which would
// hide it. For a part of n_p clusters with a counted step against a second
// half of n_2, z = |PMF_p - PMF_2| / SE_2 at each edge; in a run in
// equilibrium PMF_p - PMF_2 has the variance SE_2^2 (1 + n_2 / n_p), and with
// SE_2 estimated from n_2 clusters z / sqrt(1 + n_2 / n_p) follows Student's
// t with n_2 - 1 degrees of freedom. A part is said to differ where z exceeds
// the t quantile of the two-sided tail `tail`, times sqrt(1 + n_2 / n_p);
// judged only when each half holds at least `fewestPerHalf` clusters with a
// counted step (fewer leave the second half's error too uncertain).
struct PartCompared {
    bool differs = false;
    std::size_t edge = 0;      // where z over its limit is largest
    double size = 0;           // z there, in the second half's standard errors
    double limit = 0;          // the limit z exceeds there
    std::size_t clusters = 0;  // of the part, with or without a counted step
};
struct HalvesCompared {
    bool judged = false;  // both halves had enough clusters
    PartCompared firstHalf, firstQuarter;
    std::size_t secondHalfClusters = 0;  // with a counted step: n_2
    // The part said: the quarter where it differs (the earlier cycles, to
    // leave out), else the half; nullptr where neither does.
    const PartCompared* differing() const {
        return firstQuarter.differs ? &firstQuarter : firstHalf.differs ? &firstHalf : nullptr;
    }
};
HalvesCompared compareWithSecondHalf(const PmfConvergence& c, double tail, std::size_t fewestPerHalf);

// The two-sided tail of each edge's test: that of 3.29 standard errors of a
// normal estimate. Neighbouring edges of the running sum are correlated, and
// over 25 bins and both parts a run in equilibrium is said to differ in at
// most a few per cent of runs (none of 80 in the physics proof's runs; 3 of 80
// with the tail of three errors).
constexpr double convergenceTail = 0.001;
constexpr std::size_t fewestClustersPerHalf = 10;

}  // namespace pulldist
