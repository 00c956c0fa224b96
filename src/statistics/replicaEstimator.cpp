#include "statistics/replicaEstimator.h"

#include <cmath>

#include "report/resultPaths.h"
#include "statistics/cycleEstimator.h"
#include "statistics/distributionQuantiles.h"
#include "statistics/inputGroups.h"

namespace pulldist {

double replicaRatioLimit(std::size_t inputs) {
    const double degrees = static_cast<double>(inputs) - 1;
    return std::sqrt(chiSquareQuantile(1 - replicaFalseAlarms, degrees) / degrees);
}

std::vector<MemoryShare> ReplicaEstimator::memory(const EstimatorRequest& request) {
    // At finish, the means and PMF of an input and of the others, one input at a time.
    const double bins = static_cast<double>(request.bins);
    return {{"the check of the replicas", 2 * (2 * bins * sizeof(PlaceMean) + 2 * (bins + 1) * sizeof(double))}};
}

void ReplicaEstimator::finish(const BinSet& forward, const BinSet&, EstimatorResults& results) {
    if (!results.cycles || !results.cycleSums) return;
    const std::optional<ReplicasDisagree> f =
        replicasDisagree(*results.cycles, *results.cycleSums, request_.inputs, RangeEdges(forward, request_.rangeEnd));
    if (f) results.judged.push_back(*f);
}

std::optional<ReplicasDisagree> replicasDisagree(const CycleStatistics& cycles, const CycleSums& sums,
                                                 const std::vector<std::string>& inputs, const RangeEdges& edges) {
    const std::size_t all = sums.inputs();
    if (inputs.size() != all) return std::nullopt;
    // An input without a counted step is in no error between inputs.
    std::size_t M = 0;
    for (std::size_t f = 0; f < all; ++f) M += f < cycles.inputCounted.size() && cycles.inputCounted[f];
    if (M < fewestInputsForTheirError) return std::nullopt;
    ReplicasDisagree d;
    d.inputs = M;
    d.limit = replicaRatioLimit(M);
    // Judged once, at the last edge where both errors are known (the end of
    // the range, or where a bin crossed one way stops the PMF): a bias
    // anywhere along the range adds up there, and one test keeps the share
    // of false alarms at that of the quantile, where a test at every edge,
    // the edges being correlated, would raise it several times.
    const std::vector<double>& overInputs = cycles.overInputs.pmf;
    const std::vector<double>& overCycles = cycles.overCycles.pmf;
    for (std::size_t i = overInputs.size(); i-- > 1;) {
        const double ratio = overInputs[i] / overCycles[i];
        if (std::isfinite(ratio)) {
            d.ratio = ratio;
            d.x = edges.at(i);
            break;
        }
    }
    if (!(d.ratio > d.limit)) return std::nullopt;
    // The input whose PMF lies furthest from that of the others, in its own
    // error over its own cycles.
    for (std::size_t f = 0; f < all; ++f) {
        if (!cycles.inputCounted[f]) continue;
        const GroupPmf alone = pmfOfInputs(sums, inputAlone(all, f));
        const GroupPmf others = pmfOfInputs(sums, allInputsBut(all, f));
        for (std::size_t i = 1; i < alone.pmf.size(); ++i) {
            const double z = std::fabs(alone.pmf[i] - others.pmf[i]) / alone.error[i];
            if (z > d.worstDeviation) {
                d.worstDeviation = z;
                d.worstX = edges.at(i);
                d.worstInput = inputs[f];
            }
        }
    }
    d.statisticsFile = ResultPath{inWorkDirectory(pmfErrorsFileName)};
    d.byInputFile = ResultPath{inWorkDirectory(pmfByInputFileName)};
    return d;
}

}  // namespace pulldist
