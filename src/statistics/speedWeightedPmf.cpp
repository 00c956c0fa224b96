#include "statistics/speedWeightedPmf.h"

#include <cmath>
#include <limits>

#include "statistics/pmfErrors.h"

namespace pulldist {

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

SpeedWeights speedWeightsOf(const BinSet& forward, const BinSet& reverse) {
    SpeedWeights w;
    for (std::size_t j = 0; j < forward.bins.size(); ++j) {
        const double vF = meanSpeed(forward.bins[j].workSums);
        const double vR = meanSpeed(reverse.bins[j].workSums);
        w.speedForward.push_back(vF);
        w.speedReverse.push_back(vR);
        w.forward.push_back(vR / (vF + vR));
        w.reverse.push_back(vF / (vF + vR));
    }
    return w;
}

std::vector<double> speedWeightedPmfAtEdges(const BinSet& forward, const BinSet& reverse, const SpeedWeights& w) {
    const std::size_t bins = forward.bins.size();
    std::vector<double> pmf(bins + 1);
    double running = 0;
    bool known = true;
    for (std::size_t j = 0; j < bins; ++j) {
        const PositionBin& F = forward.bins[j];
        const PositionBin& R = reverse.bins[j];
        pmf[j] = known ? running : notANumber;
        known = known && hasBothDirections(F, R);
        const double vF = w.speedForward[j], vR = w.speedReverse[j];
        running = running + (vR * F.moments.mean - vF * R.moments.mean) / (vF + vR);
    }
    pmf[bins] = known ? running : notANumber;
    return pmf;
}

std::vector<double> weightedPmfErrors(const std::vector<const CellSums*>& clusters, const std::vector<PlaceMean>& means,
                                      const SpeedWeights& w) {
    const std::size_t bins = means.size() / 2;
    std::vector<double> error(bins + 1, notANumber);
    const std::vector<const CellSums*> used = clustersWithSteps(clusters, means.size());
    if (used.size() < 2) return error;
    const double C = static_cast<double>(used.size());
    const double correction = C / (C - 1);
    std::vector<double> psi(used.size(), 0.0);
    error[0] = 0;
    for (std::size_t j = 0; j < bins; ++j) {
        double squares = 0;
        for (std::size_t c = 0; c < used.size(); ++c) {
            const double forward = shiftOfMean(used[c][j], means[j]);
            const double reverse = shiftOfMean(used[c][bins + j], means[bins + j]);
            psi[c] = psi[c] + (w.forward[j] * forward - w.reverse[j] * reverse);
            squares += psi[c] * psi[c];
        }
        error[j + 1] = std::sqrt(correction * squares);
    }
    return error;
}

}  // namespace pulldist
