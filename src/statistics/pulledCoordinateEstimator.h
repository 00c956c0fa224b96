// The estimator of the PMF of the pulled coordinate (--spring K with
// --temperature): Hummer and Szabo's estimate of G(z), z = λ - f/K, on the
// run's position bins, from the forward sweeps, from the reverse sweeps, and
// from both by Minh and Adib's weights of whole sweeps, each with a Poisson
// bootstrap over whole sweeps, the samples and the effective number of
// pulls per bin; and what the run says of them. It looks at the counting
// pass before the last for the weights of the time slices and ΔF
// (statistics/pulledSlices.h), then sums the last pass's steps
// (statistics/pulledCoordinateSums.h).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "statistics/estimator.h"
#include "statistics/pulledCoordinateSums.h"
#include "statistics/pulledSlices.h"

namespace pulldist {

constexpr const char* pmfPulledCoordinateFileName = "pmfPulledCoordinate.txt";

// The memory the resamples of the pulled coordinate may take; beyond it they
// are fewer, and the run says so.
constexpr double pulledResampleBudget = 256.0 * 1024 * 1024;

// The estimates, per bin: 0 forward, 1 reverse, 2 bidirectional.
struct PulledCoordinateRow {
    double z = 0;
    double pmf[3] = {0, 0, 0}, se[3] = {0, 0, 0};
    double effective[3] = {0, 0, 0};  // effective pulls of each estimate
    double samples = 0;
};

struct PulledCoordinateResult {
    std::vector<PulledCoordinateRow> rows;
    bool available[3] = {false, false, false};  // an estimate with sweeps behind it
    std::int64_t sweeps[3] = {0, 0, 0};         // forward and reverse sweeps followed; whole sweeps both ways
    int supported = -1;  // the estimate the data support: bidirectional, else the direction with sweeps
    std::size_t resamples = 0;
};

class PulledCoordinateEstimator final : public Estimator {
public:
    PulledCoordinateEstimator(const EstimatorRequest& request, const BinSet& forward);

    // The resamples of both passes: their Poisson weights, the works of whole
    // sweeps, the terms and steps of every resample; the slices' spring
    // factors.
    static std::vector<MemoryShare> memory(const EstimatorRequest& request);
    // How many resamples: those of the one-way estimates, fewer within the budget.
    static std::size_t resamplesFor(const EstimatorRequest& request, bool* reduced = nullptr);

    CountedStepObserver* passBeforeLast() override;
    void startFile(std::size_t file) override;
    void counted(const CountedSteps& steps) override;
    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    bool active() const { return request_.spring > 0 && request_.kT > 0 && grid_.bins > 0; }

    EstimatorRequest request_;
    const BinSet& forward_;
    PulledGrid grid_;
    std::size_t resamples_;
    bool reduced_ = false;
    std::uint64_t seed_;
    std::unique_ptr<PulledSlices> slices_;
    SliceWeights weights_;
    std::unique_ptr<PulledCoordinateSums> sums_;
    PulledCoordinateResult result_;
};

// The estimates from the sums of the last pass with the slices' weights.
PulledCoordinateResult pulledCoordinateOf(const PulledGrid& grid, const SliceWeights& weights,
                                          const PulledCoordinateSums& sums);

// z (the bin centres), then each estimate and its error, the samples and the
// effective pulls of the estimate the data support.
ResultTable pmfPulledCoordinateTable(const PulledCoordinateResult& result, const char* energyUnit);

}  // namespace pulldist
