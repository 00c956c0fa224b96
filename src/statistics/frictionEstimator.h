// The estimator of the friction of the pulling coordinate and its diffusion
// coefficient D = kT / γ, from the dissipated work of the bins crossed both
// ways: given a temperature, the diffusion profile with D's 95 % interval and
// verdict per bin, and the friction over the whole range for the line that
// ends the run. The friction's error is the one the cycle estimator quotes
// (clustered on cycles from fewestClustersToQuote clusters on, else over
// traversals), so it finishes after that estimator.
#pragma once

#include <vector>

#include "statistics/estimator.h"
#include "statistics/rangeEdges.h"

namespace pulldist {

constexpr const char* diffusionFileName = "diffusionProfile.txt";
constexpr const char* rangeFrictionFileName = "frictionOverRange.txt";

class FrictionEstimator final : public Estimator {
public:
    explicit FrictionEstimator(const EstimatorRequest& request) : request_(request) {}

    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
    std::vector<BinFriction> quoted_;
    bool overCycles_ = false;
    FrictionOverRange range_;
};

// Per bin from x_i to x_end: kT, D, its standard error kT SE_friction /
// friction^2, its 95 % interval from that of the friction, whether D is
// resolved, and whether the error is clustered on cycles.
ResultTable diffusionTable(const BinSet& forward, const RangeEdges& edges, const std::vector<BinFriction>& quoted,
                           double kT, bool overCycles, const char* energyUnit);

// One row: the friction over the whole range (the inverse-variance weighted
// mean of the bins' γ), D = kT / γ with its standard error and 95 %
// interval, how many bins are resolved and why the others are not, and the
// factor of more data that would resolve them (statistics/frictionVerdict.h).
ResultTable rangeFrictionTable(const FrictionOverRange& range);

}  // namespace pulldist
