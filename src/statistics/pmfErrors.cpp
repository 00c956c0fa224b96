#include "statistics/pmfErrors.h"

#include <cmath>
#include <limits>

namespace pulldist {

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double traversalStandardError(const TraversalSums& sums) {
    if (sums.traversals < 2) return notANumber;
    const double T = static_cast<double>(sums.traversals);
    return std::sqrt(T / (T - 1) * sums.deviations) / sums.steps;
}

double meanSpeed(const WorkSums& sums) {
    return sums.count > 0 ? sums.speed / static_cast<double>(sums.count) : notANumber;
}

BinFriction frictionOf(const PositionBin& F, const PositionBin& R) {
    BinFriction b;
    b.seForward = traversalStandardError(F.traversalSums);
    b.seReverse = traversalStandardError(R.traversalSums);
    const bool bothSides = F.workSums.count > 0 && R.workSums.count > 0;
    // Forward the work is dG + W_d, reverse -dG + W_d: their mean is the
    // dissipation, their half difference the PMF step.
    b.dissipatedWork = bothSides ? (F.moments.mean + R.moments.mean) / 2 : notANumber;
    b.seDissipatedWork = std::sqrt(b.seForward * b.seForward + b.seReverse * b.seReverse) / 2;
    b.speed = (meanSpeed(F.workSums) + meanSpeed(R.workSums)) / 2;
    const double pulledOver = b.speed * std::fabs(F.width);
    b.friction = b.dissipatedWork / pulledOver;
    b.seFriction = b.seDissipatedWork / pulledOver;
    return b;
}

}  // namespace pulldist
