// The estimator of whole pulling cycles: it groups the counted works of the
// last pass by cycle and by input (statistics/cycleSums.h) and finishes into
// the statistics file (the PMF with its errors over steps, traversals, cycles
// and inputs, the dissipated work and the friction), the PMF of every input,
// its convergence over the cycles and, with --bootstrap, the bootstrap over
// whole clusters of cycles and its resampled PMFs.
#pragma once

#include <memory>
#include <vector>

#include "statistics/cycleStatistics.h"
#include "statistics/cycleSums.h"
#include "statistics/estimator.h"
#include "statistics/rangeEdges.h"

namespace pulldist {

constexpr const char* pmfErrorsFileName = "pmfErrorsAndFriction.txt";
constexpr const char* pmfByInputFileName = "pmfByInput.txt";
constexpr const char* pmfConvergenceFileName = "pmfConvergence.txt";
constexpr const char* pmfBootstrapFileName = "pmfBootstrap.txt";
constexpr const char* pmfBootstrapProfilesFileName = "pmfBootstrapProfiles.txt";

class CycleEstimator final : public Estimator {
public:
    explicit CycleEstimator(const EstimatorRequest& request);

    // The cycle sums, the resampled values of a bootstrap.
    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void startFile(std::size_t file) override { sums_.startFile(file); }
    void counted(const CountedSteps& steps) override { sums_.counted(steps); }
    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
    CycleSums sums_;
    CycleStatistics statistics_;
    std::vector<BinFriction> quoted_;
};

// The statistics file: per bin from x_i to x_end, the PMF at x_i with its
// errors over steps and traversals, the counts behind them, the dissipated
// work, the mean speed and the friction with its verdict (on the error the
// diffusion profile quotes), the PMF at x_end, then the errors clustered on
// whole cycles and on the inputs. The PMF at an edge is a running sum over
// the bins before it, added after each bin's row in index order like the
// summary's; NaN from the first bin without counted steps in both directions
// on, whose increment is unknown.
ResultTable pmfErrorsTable(const BinSet& forward, const BinSet& reverse, const RangeEdges& edges,
                           const CycleStatistics& cycles, const std::vector<BinFriction>& quoted,
                           const char* energyUnit);

// PMF_wMean of every input alone, at the B + 1 edges.
ResultTable pmfByInputTable(const RangeEdges& edges, const CycleStatistics& cycles, const char* energyUnit);

// PMF_wMean and its cycle error from the first 25, 50, 75 and 100 % of the
// clusters and from the second half; then, the same on every row, the
// initial cycles of every input the run left out, those that --skip-cycles
// auto leaves out (or would), and the statistical inefficiency and the
// effective number of the cycles it keeps (NaN when it cannot judge).
ResultTable pmfConvergenceTable(const RangeEdges& edges, const CycleStatistics& cycles,
                                const EstimatorRequest& request, const char* energyUnit);

// The bootstrap's 95 % percentile intervals and standard errors of the PMF
// at both ends of every bin, of its dissipated work and its friction (each
// resample's W_d over the run's own distance pulled), and the interval of D
// = kT / friction that the friction's maps to (NaN without kT).
ResultTable pmfBootstrapTable(const BinSet& forward, const RangeEdges& edges, const CycleStatistics& cycles, double kT,
                              const char* energyUnit);

// Every resampled PMF at the B + 1 edges.
ResultTable pmfBootstrapProfilesTable(const RangeEdges& edges, const CycleStatistics& cycles, const char* energyUnit);

}  // namespace pulldist
