// Everything the run says of its pulling cycles, worked out once after the
// last pass from its cycle sums: the errors clustered on cycles and on input
// files, the PMF of every input, the convergence of the PMF and, when asked
// for, the bootstrap over whole clusters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "binning/positionBin.h"
#include "statistics/clusterBootstrap.h"
#include "statistics/cycleErrors.h"
#include "statistics/cycleSums.h"
#include "statistics/pmfConvergence.h"
#include "statistics/pmfErrors.h"

namespace pulldist {

// With fewer input files their scatter says too little: the between-input
// error is given from three on.
constexpr std::size_t fewestInputsForTheirError = 3;

struct CycleStatistics {
    std::int64_t cyclesPerCluster = 1;  // the block length
    std::vector<std::int64_t> cyclesInBin;
    ClusteredErrors overCycles;  // with the run's means; its clusters are C
    ClusteredErrors overInputs;  // the inputs with a counted step as clusters: NaN below three of them
    std::vector<bool> inputCounted;  // per input: whether any of its steps was counted
    std::vector<BinFriction> friction;            // per bin, with the errors over traversals
    std::vector<double> frictionErrors;           // SE of the friction clustered on cycles, per bin
    std::vector<std::vector<double>> inputPmfs;   // PMF_wMean of each input alone, at the B + 1 edges
    PmfConvergence convergence;
    ClusterBootstrap bootstrap;  // no resample without --bootstrap

    // Enough clusters for the cycle errors to be the ones to quote.
    bool quotable() const { return overCycles.clusters >= fewestClustersToQuote; }
};

// `resamples` (0: none) resamples of the clusters drawn from `seed` on
// `threads` threads.
CycleStatistics cycleStatisticsOf(const CycleSums& sums, const BinSet& forward, const BinSet& reverse,
                                  std::size_t resamples, std::uint64_t seed, unsigned threads);

// The friction profile with the error to quote: clustered on cycles when the
// run has at least fewestClustersToQuote clusters, else over traversals. The
// diffusion profile, the friction's verdict and the friction over the range
// use it.
std::vector<BinFriction> quotedFrictionProfile(const CycleStatistics& cycles);

// The errors of PMF_wMean to quote at the B + 1 edges, as the statistics
// file gives them: clustered on cycles from fewestClustersToQuote clusters
// on, else over traversals (NaN from the first bin without counted steps in
// both directions on). The warning on unequal speeds and the plan for the
// next run judge by them.
std::vector<double> quotedPmfErrors(const CycleStatistics& cycles, const BinSet& forward, const BinSet& reverse);

}  // namespace pulldist
