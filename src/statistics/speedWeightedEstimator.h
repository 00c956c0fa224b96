// The estimator of a pull back and forth at two speeds: it adds to the
// statistics file the speed-weighted PMF (statistics/speedWeightedPmf.h)
// with its error clustered on whole cycles, at both ends of every bin, and
// warns where PMF_wMean keeps more of the dissipation than one of its
// standard errors because the two directions ran at different speeds. It
// reads the cycle sums and statistics, so it finishes after the cycles.
#pragma once

#include <vector>

#include "statistics/estimator.h"
#include "statistics/rangeEdges.h"
#include "statistics/speedWeightedPmf.h"

namespace pulldist {

constexpr const char* speedWeightedColumn = "PMF_speedWeighted";

class SpeedWeightedEstimator final : public Estimator {
public:
    explicit SpeedWeightedEstimator(const EstimatorRequest& request) : request_(request) {}

    // The PMF and its error at every edge.
    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
    SpeedWeights weights_;
    std::vector<double> pmf_, error_;
};

// Asymmetries of the speeds (v_F - v_R) / (v_F + v_R) up to this size are
// the rounding of the speeds' sums, not a difference of the pull.
constexpr double equalSpeeds = 1e-9;

// What PMF_wMean keeps of the dissipation at the B + 1 edges,
// sum_{j<i} (v_F - v_R) / (v_F + v_R) W_d,j: PMF_wMean - PMF_speedWeighted.
std::vector<double> speedBiasAtEdges(const BinSet& forward, const BinSet& reverse, const SpeedWeights& w);

// Where that bias exceeds one of `errors` (PMF_wMean's quoted standard
// errors at the edges), at which a 95 % interval covers the PMF in only 83 %
// of runs: the finding, with the mean speeds of the bins up to the worst
// edge; or none.
struct SpeedBias {
    bool found = false;
    SpeedsDiffer finding;
};
SpeedBias speedBiasOf(const std::vector<double>& bias, const std::vector<double>& errors, const SpeedWeights& w,
                      const RangeEdges& edges);

}  // namespace pulldist
