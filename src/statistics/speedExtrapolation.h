// The PMF extrapolated to zero speed from inputs pulled at two speeds
// (--extrapolate-speed). What PMF_wMean keeps of the dissipation grows with
// the square of the speed (where forward and reverse dissipate unlike: a
// memory that switches on along the range, a spring soft against the
// landscape), G(v) = G_0 + a v^2, so from the PMFs of the inputs at the
// speeds v_s < v_f
//   G_0 = (v_f^2 G(v_s) - v_s^2 G(v_f)) / (v_f^2 - v_s^2),
// (4 G(v/2) - G(v)) / 3 for v_s = v/2, with the error
// sqrt(c_s^2 SE_s^2 + c_f^2 SE_f^2), c_s = v_f^2 / (v_f^2 - v_s^2) and
// c_f = v_s^2 / (v_f^2 - v_s^2), the two groups' errors over their own
// cycles being independent.
//
// An input's speed is the mean of |dX| / time step over its counted steps;
// the inputs form two groups when, sorted by speed, a ratio of at least
// leastSpeedRatio separates them and each group lies within a ratio of
// mostSpeedSpread.
#pragma once

#include <cstdint>
#include <vector>

#include "statistics/estimator.h"
#include "statistics/inputGroups.h"
#include "statistics/rangeEdges.h"

namespace pulldist {

constexpr const char* pmfSpeedExtrapolatedFileName = "pmfSpeedExtrapolated.txt";
constexpr double leastSpeedRatio = 1.5;
constexpr double mostSpeedSpread = 1.2;

// The inputs' groups by speed, or none.
struct SpeedGroups {
    bool found = false;
    InputGroup slow, fast;
    double slowSpeed = 0, fastSpeed = 0;  // of all their counted steps
};
// From each input's sum of speeds and count of counted steps.
SpeedGroups speedGroupsOf(const std::vector<double>& speedSums, const std::vector<double>& steps);

// G_0 and its error at the B + 1 edges from the PMFs of the two groups.
struct Extrapolated {
    std::vector<double> pmf, error;
};
Extrapolated extrapolatedToZeroSpeed(const GroupPmf& slow, const GroupPmf& fast, double slowSpeed, double fastSpeed);

class SpeedExtrapolationEstimator final : public Estimator {
public:
    explicit SpeedExtrapolationEstimator(const EstimatorRequest& request);

    // Each input's speeds; the two groups' PMFs and the extrapolation.
    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void startFile(std::size_t file) override { file_ = file; }
    void counted(const CountedSteps& steps) override;
    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
    std::vector<double> speedSums_, steps_;  // per input
    std::size_t file_ = 0;
    SpeedGroups groups_;
    GroupPmf slow_, fast_;
    Extrapolated extrapolated_;
};

// Per bin edge: x, the PMF of each speed with its error, the extrapolation
// with its error, and the two speeds.
ResultTable pmfSpeedExtrapolatedTable(const RangeEdges& edges, const SpeedGroups& groups, const GroupPmf& slow,
                                      const GroupPmf& fast, const Extrapolated& extrapolated, const char* energyUnit);

}  // namespace pulldist
