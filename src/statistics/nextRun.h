// A plan for the next run: from this run's spread and dissipation, how many
// pulling cycles (back and forth) or pulls (one way), at what speed, would
// bring the largest standard error of the PMF to a target E.
//
// The error of the PMF falls as 1 / sqrt(cycles or pulls). In linear
// response the spread of the works is the dissipation's, var W = 2kT W_d,
// and W_d grows as the speed: at a times the speed
//   back and forth:  SE^2 scales as a / cycles,
//   one way:         SE^2 = 2 W_d (kT + W_d) / n for the cumulant estimate
//                    (the variance of the mean work and of its spread),
//                    so it scales as a (kT + a W_d) / ((kT + W_d) n).
// The speed stays as it was unless this run dissipated more than its
// estimate tolerates; then the plan slows down to what it does:
//   back and forth:  half a kT per bin for PMF_wMean, whose bias grows
//                    with the square of the speed;
//   one way:         the cumulant estimate, whose error the plan sets, holds
//                    while its left-out third-order term skewness SD^3 /
//                    6kT^2, which grows as the square of the speed, stays
//                    below E (no limit when this run's skewness lies within
//                    its noise). The exponential average keeps 10 effective
//                    pulls of n while W_d <= (kT/2) ln(n/10) over the range:
//                    the plan says what that tolerates at its pulls, and how
//                    many pulls it would need at the planned speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "binning/positionBin.h"
#include "statistics/pmfErrors.h"
#include "statistics/sweepWorks.h"

namespace pulldist {

// The dissipation per bin, in kT, that PMF_wMean of a run back and forth tolerates.
constexpr double mostDissipationPerBinBackAndForth = 0.5;
// The fewest pulls or cycles a plan gives: fewer leave the spread itself unknown.
constexpr double fewestPlanned = 10;

struct NextRun {
    enum class Kind { none, backAndForth, oneWay } kind = Kind::none;
    bool forward = true;        // one way: the pulls' direction
    double target = 0;          // E
    double largestError = 0;    // this run's largest SE of the PMF, and where
    double atX = 0;
    double units = 0;           // this run's cycles or pulls
    double speed = 0;           // this run's mean speed, Å/ns
    double dissipationPerBin = 0;  // this run's largest, in kT
    double dissipationOverRange = 0;  // one way: at the far edge, in kT
    double plannedUnits = 0, plannedSpeed = 0, plannedDissipationPerBin = 0;
    // What the estimates tolerate, per bin, in kT: back and forth PMF_wMean's
    // (first), one way the exponential average's at the planned pulls and
    // the cumulant's (+inf: this run sets it no limit).
    double toleratedPerBin = 0, cumulantToleratedPerBin = 0;
    double exponentialPulls = 0;  // one way: the pulls the exponential average needs at the planned speed
    bool slowed = false;  // the plan pulls more slowly than this run
};

// Back and forth: the errors of the PMF at the B + 1 edges (those quoted),
// the bins' friction sums (dissipation, speed), the cycles counted.
NextRun planBackAndForth(const std::vector<double>& edgeErrors, const std::vector<double>& edges,
                         const std::vector<BinFriction>& bins, double cycles, double kT, double target);

// One way: the estimates of the pulls' direction at every edge and the
// mean speed of its steps.
NextRun planOneWay(const OneWayDirection& pulls, bool forward, double speed, double kT, double target);

}  // namespace pulldist
