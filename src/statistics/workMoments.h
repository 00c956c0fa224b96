// After the last counting pass: the mean scaled work of every position bin,
// the standard error of that mean and the skewness of its distribution.
#pragma once

#include "binning/positionBin.h"

namespace pulldist {

// The mean is exact: the sum of the counted scaled works over their number
// (0 when none was counted). Spread and skewness come from the work
// histogram: every counted step stands at the midpoint of its entry, its
// deviation taken from that exact mean; the variance has the divisor N.
void computeWorkMoments(BinSet& set);

}  // namespace pulldist
