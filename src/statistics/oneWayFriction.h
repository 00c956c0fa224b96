// The friction of the pulling coordinate from one-way pulls. With the PMF of
// one-way pulls the work dissipated on the way to x is
//   W_d(x) = <W>(x) - PMF(x) = var W(x) / 2kT
// (the cumulant estimate: linear response, in which the works are Gaussian
// and their spread is the dissipation's, 2kT W_d), and the friction of a bin
// is what the pulls dissipate across it over the distance they pulled it at
// their speed there,
//   γ = ΔW_d / (v |width|),
// with a bootstrap error and 95 % interval from the same Poisson resamples
// of whole sweeps as the one-way estimates.
#pragma once

#include <cstddef>
#include <vector>

#include "binning/positionBin.h"
#include "statistics/sweepWorks.h"

namespace pulldist {

// Fewer pulls leave the spread of their works, and so the dissipation, too
// uncertain for a friction over the range to be said (as for the estimates).
constexpr std::int64_t fewestPullsForFriction = 10;

struct OneWayBinFriction {
    double dissipatedWork = 0;  // ΔW_d across the bin, in the pulls' direction
    double speed = 0;           // mean |dX| / time step of the pulls' steps in the bin, Å/ns
    double friction = 0;        // ΔW_d / (speed |width|)
    double seFriction = 0;      // the standard deviation of the resamples' friction
    double frictionLow = 0, frictionHigh = 0;  // their 95 % percentile interval
};

// Per bin of `set` (the set the pulls' steps were filed into), in index order,
// from the sweeps of one direction (`forward`: the way the bin index grows)
// and their resampled variances; NaN where an edge of the bin has no
// sweep, and for the errors without two resamples that give a friction.
std::vector<OneWayBinFriction> oneWayFrictionProfile(const OneWayDirection& pulls, bool forward, const BinSet& set,
                                                     double kT, std::size_t resamples);

}  // namespace pulldist
