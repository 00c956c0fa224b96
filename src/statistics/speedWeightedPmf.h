// The PMF of a pull whose forward and reverse sweeps run at different
// speeds. In linear response the forward work over bin j is dG + g v_F and
// the reverse work -dG + g v_R (g = gamma |width|), so the half difference
// of PMF_wMean keeps (v_F - v_R) g / 2 of the dissipation, which adds up
// along the range. Weighting each direction by the other's speed cancels it:
//   dG_j = (v_R W_F - v_F W_R) / (v_F + v_R),
// with v the mean speeds of the bin's counted steps; at equal speeds this is
// the half difference. What PMF_wMean keeps of the dissipation is then
// PMF_wMean - PMF_speedWeighted = sum_j (v_F - v_R) / (v_F + v_R) W_d,j.
#pragma once

#include <cstddef>
#include <vector>

#include "binning/positionBin.h"
#include "statistics/cycleErrors.h"
#include "statistics/cycleSums.h"

namespace pulldist {

// How much each direction's mean work weighs in bin j's increment:
// v_R / (v_F + v_R) forward, v_F / (v_F + v_R) reverse (NaN where a side
// counted nothing), with the two mean speeds.
struct SpeedWeights {
    std::vector<double> forward, reverse;
    std::vector<double> speedForward, speedReverse;  // Angstrom/ns
};
SpeedWeights speedWeightsOf(const BinSet& forward, const BinSet& reverse);

// The speed-weighted PMF at the B + 1 edges: 0 at the start of bin 0, then
// the increments added one bin at a time in index order; NaN from the end of
// the first bin without counted steps in both directions on, as the
// statistics file gives PMF_wMean.
std::vector<double> speedWeightedPmfAtEdges(const BinSet& forward, const BinSet& reverse, const SpeedWeights& w);

// The standard error of a PMF whose increment over bin j is
// a_F,j m_F,j - a_R,j m_R,j, clustered on `clusters` (rows of 2 * bins
// cells) about `means`: with the shift (S_cjd - m_jd n_cjd) / N_jd of
// cluster c, psi_c(i) = sum_{j<i} (a_F,j shift_F - a_R,j shift_R) and
// SE(x_i) = sqrt(C / (C - 1) sum_c psi_c(i)^2), at the B + 1 edges; NaN for
// fewer than two clusters with a counted step, and past a bin without a mean.
std::vector<double> weightedPmfErrors(const std::vector<const CellSums*>& clusters, const std::vector<PlaceMean>& means,
                                      const SpeedWeights& w);

}  // namespace pulldist
