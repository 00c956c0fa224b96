// The check of replicas analysed together: from three inputs on, whether
// they scatter more than their own errors allow. With M inputs that agree,
// SE_PMF_inputs^2 estimates the variance that SE_PMF_cycles^2 does, from M
// clusters, so the ratio SE_PMF_inputs / SE_PMF_cycles follows
// sqrt(chi^2_{M-1} / (M - 1)); above its 99 % point at the end of the range
// an input is likely out of equilibrium or from another state, and the one
// whose PMF differs most from the others', in its own error, is named. It
// reads the cycle sums and statistics, so it finishes after the cycles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "statistics/cycleStatistics.h"
#include "statistics/estimator.h"
#include "statistics/rangeEdges.h"

namespace pulldist {

// The share of runs of agreeing replicas whose ratio exceeds the limit.
constexpr double replicaFalseAlarms = 0.01;

// The 99 % point of sqrt(chi^2_{M-1} / (M - 1)) for M inputs.
double replicaRatioLimit(std::size_t inputs);

class ReplicaEstimator final : public Estimator {
public:
    explicit ReplicaEstimator(const EstimatorRequest& request) : request_(request) {}

    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
};

// The finding on the replicas, or none where they agree or are fewer than three.
std::optional<ReplicasDisagree> replicasDisagree(const CycleStatistics& cycles, const CycleSums& sums,
                                                 const std::vector<std::string>& inputs, const RangeEdges& edges);

}  // namespace pulldist
