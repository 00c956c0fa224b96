// The estimator of the friction of the pulling coordinate and its diffusion
// coefficient D = kT / γ: given a temperature, the diffusion profile with D's
// 95 % interval and verdict per bin, and the friction over the whole range for
// the line that ends the run. From the dissipated work of the bins crossed
// both ways, with the error the cycle estimator quotes (clustered on cycles
// from fewestClustersToQuote clusters on, else over traversals); for a log of
// one-way pulls, from the dissipation of the one-way estimates
// (statistics/oneWayFriction.h) with their bootstrap over whole sweeps. So it
// finishes after both of those estimators.
#pragma once

#include <vector>

#include "statistics/estimator.h"
#include "statistics/oneWayFriction.h"
#include "statistics/rangeEdges.h"

namespace pulldist {

constexpr const char* diffusionFileName = "diffusionProfile.txt";
constexpr const char* rangeFrictionFileName = "frictionOverRange.txt";

// Which kind of run a diffusion profile came from, as its runKind column says.
enum class FrictionSource { backAndForth, oneWayForward, oneWayReverse };
const char* frictionSourceName(FrictionSource source);

// One bin of the diffusion profile: the friction with the error its verdict
// rests on, and the 95 % interval of D.
struct DiffusionRow {
    double friction = 0, seFriction = 0;
    double low = 0, high = 0;  // of D
    bool resolved = false;
};

class FrictionEstimator final : public Estimator {
public:
    explicit FrictionEstimator(const EstimatorRequest& request) : request_(request) {}

    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
    std::vector<BinFriction> quoted_;
    std::vector<DiffusionRow> rows_;
    FrictionSource source_ = FrictionSource::backAndForth;
    bool overCycles_ = false;
    FrictionOverRange range_;
};

// The rows of bins crossed both ways: D's interval from γ ± 1.96 SE.
std::vector<DiffusionRow> diffusionRowsOf(const std::vector<BinFriction>& quoted, double kT);
// The rows of one-way pulls: D's interval from the bootstrap's interval of γ,
// the verdict from γ - 1.96 SE of the bootstrap, as for the bins crossed both ways.
std::vector<DiffusionRow> diffusionRowsOf(const std::vector<OneWayBinFriction>& oneWay, double kT);

// Per bin from x_i to x_end: kT, D, its standard error kT SE_friction /
// friction^2, its 95 % interval, whether D is resolved, whether the error is
// clustered on cycles, and which kind of run it came from.
ResultTable diffusionTable(const BinSet& forward, const RangeEdges& edges, const std::vector<DiffusionRow>& rows,
                           double kT, bool overCycles, FrictionSource source, const char* energyUnit);

// One row: the friction over the whole range (the inverse-variance weighted
// mean of the bins' γ), D = kT / γ with its standard error and 95 %
// interval, how many bins are resolved and why the others are not, the
// factor of more data that would resolve them (statistics/frictionVerdict.h),
// and which kind of run it came from.
ResultTable rangeFrictionTable(const FrictionOverRange& range, FrictionSource source);

}  // namespace pulldist
