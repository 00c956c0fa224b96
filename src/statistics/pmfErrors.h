// The uncertainty of the PMF and the friction of the pulling coordinate,
// from the same sums as the summary: standard errors that count traversals
// of a bin, not steps, since the consecutive steps of one traversal are
// strongly correlated and nearly independent only from one traversal to the
// next.
#pragma once

#include <vector>

#include "binning/positionBin.h"

namespace pulldist {

// What bin i adds to PMF_wMean, the estimate from the mean works: half the
// difference of the forward and reverse means. Each file that shows the
// estimate adds it after the bin's row, one bin at a time in index order, so
// that their columns agree to the last digit.
inline double meanPmfStep(const PositionBin& forward, const PositionBin& reverse) {
    return (forward.moments.mean - reverse.moments.mean) / 2;
}

// Both directions counted steps in the bin, so that its PMF increment, its
// dissipation and its friction are known; a bin with steps in one direction
// only (at the ends of a sweep, beyond its turning points) has none of them.
bool hasBothDirections(const PositionBin& forward, const PositionBin& reverse);

// A traversal error rests on the spread between traversals; with fewer than
// this many in a direction the error itself is uncertain by a third or more
// (about 1 / sqrt(2 (T - 1))), and a 95 % interval needs more than 2.2
// standard errors instead of 1.96.
constexpr std::int64_t fewestFirmTraversals = 10;
bool hasFewTraversals(const PositionBin& forward, const PositionBin& reverse);

// The cluster-robust standard error of the mean scaled work, with the
// traversals as clusters: sqrt(T / (T - 1) * sum (S_t - m n_t)^2) / sum n_t.
// NaN for fewer than two traversals.
double traversalStandardError(const TraversalSums& sums);

// The mean of |dX| / time step over the counted steps, Å/ns; NaN without one.
double meanSpeed(const WorkSums& sums);

// What one position bin contributes to the errors and the friction profile.
struct BinFriction {
    double seForward = 0;          // traversal standard errors of the mean works
    double seReverse = 0;
    double dissipatedWork = 0;     // (<W_F> + <W_R>) / 2, per traversal of the whole bin
    double seDissipatedWork = 0;   // 1/2 sqrt(SE_F^2 + SE_R^2)
    double speed = 0;              // (v_F + v_R) / 2, Å/ns
    double pulledOver = 0;         // speed * |width|: what the dissipation is divided by
    double friction = 0;           // W_d / pulledOver, energy ns / Å^2
    double seFriction = 0;
};

// NaN wherever a side counted nothing (its mean is unknown) or, for the
// errors, has fewer than two traversals.
BinFriction frictionOf(const PositionBin& forward, const PositionBin& reverse);
// frictionOf of every bin, in index order.
std::vector<BinFriction> frictionProfile(const BinSet& forward, const BinSet& reverse);

}  // namespace pulldist
