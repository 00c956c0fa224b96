#include "statistics/speedWeightedEstimator.h"

#include <cmath>
#include <limits>

#include "report/resultPaths.h"
#include "report/tableUnits.h"
#include "statistics/cycleEstimator.h"
#include "statistics/cycleStatistics.h"

namespace pulldist {

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

std::vector<MemoryShare> SpeedWeightedEstimator::memory(const EstimatorRequest& request) {
    const double edges = static_cast<double>(request.bins) + 1;
    return {{"the speed-weighted PMF", 6 * edges * sizeof(double)}};
}

void SpeedWeightedEstimator::finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) {
    weights_ = speedWeightsOf(forward, reverse);
    pmf_ = speedWeightedPmfAtEdges(forward, reverse, weights_);
    error_.assign(forward.bins.size() + 1, notANumber);
    if (results.cycleSums) {
        const CycleSums& sums = *results.cycleSums;
        error_ = weightedPmfErrors(clusterRows(sums, 0, sums.clusters()), placeMeansOf(forward, reverse), weights_);
    }
    // NaN where the PMF is unknown, as the errors of PMF_wMean are.
    for (std::size_t i = 0; i < error_.size(); ++i) {
        if (std::isnan(pmf_[i])) error_[i] = notANumber;
    }
    if (ResultTable* statistics = tableNamed(results.tables, pmfErrorsFileName)) {
        const Units u(request_.energyUnit);
        appendColumns(*statistics,
                      {{speedWeightedColumn, u.energy},
                       {"SE_PMF_speedWeighted_cycles", u.energy},
                       {"PMF_speedWeighted_end", u.energy},
                       {"SE_PMF_speedWeighted_cycles_end", u.energy}},
                      [this](std::size_t i, TableRow& row) {
                          row.real(pmf_[i]).real(error_[i]).real(pmf_[i + 1]).real(error_[i + 1]);
                      });
        results.quotedErrors.push_back({pmfErrorsFileName, speedWeightedColumn, "SE_PMF_speedWeighted_cycles",
                                        "clusters of whole pulling cycles"});
    }
    if (!results.cycles) return;
    const std::vector<double> quoted = quotedPmfErrors(*results.cycles, forward, reverse);
    // Past a bin crossed one way the PMF is unknown, and so is its bias.
    std::vector<double> bias = speedBiasAtEdges(forward, reverse, weights_);
    for (std::size_t i = 0; i < bias.size(); ++i) {
        if (std::isnan(pmf_[i])) bias[i] = notANumber;
    }
    const SpeedBias found = speedBiasOf(bias, quoted, weights_, RangeEdges(forward, request_.rangeEnd));
    if (!found.found) return;
    SpeedsDiffer said = found.finding;
    said.energyUnit = request_.energyUnit;
    results.judged.push_back(said);
}

std::vector<double> speedBiasAtEdges(const BinSet& forward, const BinSet& reverse, const SpeedWeights& w) {
    const std::size_t bins = forward.bins.size();
    std::vector<double> bias(bins + 1, 0.0);
    double running = 0;
    for (std::size_t j = 0; j < bins; ++j) {
        const double vF = w.speedForward[j], vR = w.speedReverse[j];
        double asymmetry = (vF - vR) / (vF + vR);
        // Speeds that differ only in the rounding of their sums are equal.
        if (std::fabs(asymmetry) <= equalSpeeds) asymmetry = 0;
        const double dissipated = (forward.bins[j].moments.mean + reverse.bins[j].moments.mean) / 2;
        running = running + asymmetry * dissipated;
        bias[j + 1] = running;
    }
    return bias;
}

SpeedBias speedBiasOf(const std::vector<double>& bias, const std::vector<double>& errors, const SpeedWeights& w,
                      const RangeEdges& edges) {
    SpeedBias b;
    std::size_t worst = 0;
    for (std::size_t i = 1; i < bias.size(); ++i) {
        const double z = std::fabs(bias[i]) / errors[i];
        // NaN (no PMF past a bin crossed one way, no error) and 0 / 0 judge nothing.
        if (!(z > 1)) continue;
        if (!b.found) {
            b.found = true;
            b.finding.firstX = edges.at(i);
        }
        if (z > b.finding.biasInErrors) {
            b.finding.biasInErrors = z;
            worst = i;
        }
    }
    if (!b.found) return b;
    b.finding.worstX = edges.at(worst);
    b.finding.bias = bias[worst];
    // The mean speeds of the bins the bias there comes from.
    double sumF = 0, sumR = 0, bins = 0;
    for (std::size_t j = 0; j < worst; ++j) {
        if (!(std::isfinite(w.speedForward[j]) && std::isfinite(w.speedReverse[j]))) continue;
        sumF += w.speedForward[j];
        sumR += w.speedReverse[j];
        bins += 1;
    }
    b.finding.speedForward = sumF / bins;
    b.finding.speedReverse = sumR / bins;
    b.finding.column = speedWeightedColumn;
    b.finding.statisticsFile = ResultPath{inWorkDirectory(pmfErrorsFileName)};
    return b;
}

}  // namespace pulldist
