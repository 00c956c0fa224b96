#include "statistics/cycleStatistics.h"

#include <algorithm>

#include "statistics/runningPmf.h"

namespace pulldist {

CycleStatistics cycleStatisticsOf(const CycleSums& sums, const BinSet& forward, const BinSet& reverse,
                                  std::size_t resamples, std::uint64_t seed, unsigned threads) {
    CycleStatistics s;
    const std::size_t bins = sums.bins();
    s.cyclesPerCluster = sums.cyclesPerCluster();
    for (std::size_t j = 0; j < bins; ++j) s.cyclesInBin.push_back(sums.cyclesInBin(j));

    const std::vector<const CellSums*> clusters = clusterRows(sums, 0, sums.clusters());
    const auto means = placeMeansOf(forward, reverse);
    s.overCycles = clusteredErrors(clusters, means);
    // Forward and reverse W_d share the mean speed and the bin width: the
    // friction's error is the dissipation's over the distance pulled, as
    // frictionOf forms the traversal one.
    s.friction = frictionProfile(forward, reverse);
    for (std::size_t j = 0; j < bins; ++j) {
        s.frictionErrors.push_back(s.overCycles.dissipatedWork[j] / s.friction[j].pulledOver);
    }

    // The inputs that contributed a counted step, as clusters; below three
    // of them no rows: NaN throughout. An input with none (a log in another
    // unit, one that --skip-cycles leaves out whole) is no replica of the others.
    const std::vector<const CellSums*> inputs = inputRows(sums);
    const std::vector<const CellSums*> counted = clustersWithSteps(inputs, 2 * bins);
    for (const CellSums* input : inputs) {
        s.inputCounted.push_back(std::find(counted.begin(), counted.end(), input) != counted.end());
    }
    s.overInputs = clusteredErrors(
        counted.size() >= fewestInputsForTheirError ? counted : std::vector<const CellSums*>{}, means);
    for (const CellSums* input : inputs) s.inputPmfs.push_back(pmfAtEdges(placeMeansOf({input}, bins)));

    s.convergence = convergenceOf(sums);
    if (resamples > 0) s.bootstrap = bootstrapClusters(clusters, bins, resamples, seed, threads);
    return s;
}

std::vector<BinFriction> quotedFrictionProfile(const CycleStatistics& cycles) {
    std::vector<BinFriction> profile = cycles.friction;
    if (!cycles.quotable()) return profile;
    for (std::size_t j = 0; j < profile.size(); ++j) profile[j].seFriction = cycles.frictionErrors[j];
    return profile;
}

std::vector<double> quotedPmfErrors(const CycleStatistics& cycles, const BinSet& forward, const BinSet& reverse) {
    if (cycles.quotable()) return cycles.overCycles.pmf;
    std::vector<double> error;
    RunningPmf running;
    for (std::size_t j = 0; j <= forward.bins.size(); ++j) {
        error.push_back(running.errorOverTraversals());
        if (j < forward.bins.size()) running.cross(forward.bins[j], reverse.bins[j], cycles.friction[j]);
    }
    return error;
}

}  // namespace pulldist
