// PMF_wMean and its two errors at one x, as running sums over the bins
// before it, added one bin at a time in index order like the summary's
// estimates, so that every file that shows them agrees to the last digit.
// Once a bin without counted steps in both directions has been crossed, the
// increment over it is unknown, and so is the PMF from its end on.
#pragma once

#include <cmath>
#include <limits>

#include "binning/positionBin.h"
#include "statistics/pmfErrors.h"

namespace pulldist {

class RunningPmf {
public:
    // The PMF errors at the start of bin i are 1/2 sqrt(sum over j < i of
    // (SE_F,j^2 + SE_R,j^2)), with the errors over steps or over traversals.
    void cross(const PositionBin& F, const PositionBin& R, const BinFriction& b) {
        if (!hasBothDirections(F, R)) known_ = false;
        mean_ = mean_ + meanPmfStep(F, R);
        const double sf = F.moments.standardError, sr = R.moments.standardError;
        varianceSteps_ = varianceSteps_ + (sf * sf + sr * sr);
        varianceTraversals_ = varianceTraversals_ + (b.seForward * b.seForward + b.seReverse * b.seReverse);
    }
    double mean() const { return known_ ? mean_ : unknown(); }
    double errorOverSteps() const { return known_ ? std::sqrt(varianceSteps_) / 2 : unknown(); }
    double errorOverTraversals() const { return known_ ? std::sqrt(varianceTraversals_) / 2 : unknown(); }

private:
    static double unknown() { return std::numeric_limits<double>::quiet_NaN(); }

    bool known_ = true;
    double mean_ = 0;
    double varianceSteps_ = 0;
    double varianceTraversals_ = 0;
};

}  // namespace pulldist
