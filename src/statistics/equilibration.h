// The cycles to leave out at the start, found from the data (--skip-cycles
// auto): of every candidate number N of initial cycles left out of every
// input, the one that leaves the most effectively independent cycles,
//   N_eff(N) = sum over the inputs of (whole cycles after N) / g(N),
// g the statistical inefficiency of the input's series of cycle
// contributions to the PMF over the range (statistics/cycleSeries.h) from
// its cycle N + 1 on. Cycles out of equilibrium drift the series, which
// makes g large, so dropping them raises N_eff more than the cycles lost
// lower it; in equilibrium the first N is nearly always best or close to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "statistics/cycleSeries.h"

namespace pulldist {

// Fewest whole cycles in all the inputs for the rule to judge: fewer say
// nothing about their correlation.
constexpr std::int64_t fewestCyclesToJudge = 8;

// g = 1 + 2 sum over t of (1 - t/n) C(t), C(t) the autocorrelation of the
// values at lag t (their mean and variance over all n), summed up to the first
// lag beyond 3 at which C(t) is 0 or below, and at least 1; 1 for fewer than
// two values or values that do not vary.
double statisticalInefficiency(const std::vector<double>& values);

struct Equilibration {
    bool judged = false;             // enough whole cycles to judge
    std::int64_t skip = 0;           // initial cycles of every input the rule leaves out
    double inefficiency = 0;         // g of the cycles that remain, in cycles (NaN when not judged)
    double effectiveCycles = 0;      // whole cycles that remain over g (NaN when not judged)
    std::int64_t wholeCycles = 0;    // whole cycles in the series, over all inputs
    std::int64_t cyclesPerValue = 1; // cycles a value of the series stands for (merged beyond 2048 values)
};

Equilibration equilibrationOf(const CycleSeries& series);

}  // namespace pulldist
