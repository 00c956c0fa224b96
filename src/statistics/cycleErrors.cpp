#include "statistics/cycleErrors.h"

#include <cmath>
#include <limits>

namespace pulldist {

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

std::vector<const CellSums*> clustersWithSteps(const std::vector<const CellSums*>& clusters, std::size_t places) {
    std::vector<const CellSums*> used;
    for (const CellSums* row : clusters) {
        for (std::size_t k = 0; k < places; ++k) {
            if (row[k].steps > 0) {
                used.push_back(row);
                break;
            }
        }
    }
    return used;
}

std::vector<PlaceMean> placeMeansOf(const BinSet& forward, const BinSet& reverse) {
    std::vector<PlaceMean> means;
    means.reserve(forward.bins.size() + reverse.bins.size());
    for (const BinSet* set : {&forward, &reverse}) {
        for (const PositionBin& b : set->bins) {
            means.push_back({b.moments.mean, static_cast<double>(b.workSums.count)});
        }
    }
    return means;
}

std::vector<PlaceMean> placeMeansOf(const std::vector<const CellSums*>& clusters, std::size_t bins) {
    std::vector<CellSums> totals(2 * bins);
    for (const CellSums* row : clusters) {
        for (std::size_t k = 0; k < totals.size(); ++k) {
            totals[k].scaledWork += row[k].scaledWork;
            totals[k].steps += row[k].steps;
        }
    }
    std::vector<PlaceMean> means(totals.size());
    for (std::size_t k = 0; k < totals.size(); ++k) {
        means[k] = {totals[k].steps > 0 ? totals[k].scaledWork / totals[k].steps : notANumber, totals[k].steps};
    }
    return means;
}

std::vector<double> pmfAtEdges(const std::vector<PlaceMean>& means) {
    const std::size_t bins = means.size() / 2;
    std::vector<double> pmf(bins + 1);
    double running = 0;
    for (std::size_t j = 0; j < bins; ++j) {
        pmf[j] = running;
        running = running + (means[j].mean - means[bins + j].mean) / 2;
    }
    pmf[bins] = running;
    return pmf;
}

ClusteredErrors clusteredErrors(const std::vector<const CellSums*>& clusters, const std::vector<PlaceMean>& means) {
    const std::size_t bins = means.size() / 2;
    ClusteredErrors e;
    const std::vector<const CellSums*> used = clustersWithSteps(clusters, means.size());
    e.clusters = used.size();
    e.pmf.assign(bins + 1, notANumber);
    e.dissipatedWork.assign(bins, notANumber);
    if (e.clusters < 2) return e;
    const double C = static_cast<double>(e.clusters);
    const double correction = C / (C - 1);
    // psi_c at the edge under way, for every cluster; the squares are summed
    // over the clusters in their order.
    std::vector<double> psi(e.clusters, 0.0);
    e.pmf[0] = 0;
    for (std::size_t j = 0; j < bins; ++j) {
        double pmfSquares = 0, workSquares = 0;
        for (std::size_t c = 0; c < e.clusters; ++c) {
            const double forward = shiftOfMean(used[c][j], means[j]);
            const double reverse = shiftOfMean(used[c][bins + j], means[bins + j]);
            psi[c] = psi[c] + (forward - reverse) / 2;
            const double phi = (forward + reverse) / 2;
            pmfSquares += psi[c] * psi[c];
            workSquares += phi * phi;
        }
        e.pmf[j + 1] = std::sqrt(correction * pmfSquares);
        e.dissipatedWork[j] = std::sqrt(correction * workSquares);
    }
    return e;
}

std::vector<const CellSums*> clusterRows(const CycleSums& sums, std::size_t first, std::size_t last) {
    std::vector<const CellSums*> rows;
    for (std::size_t c = first; c < last && c < sums.clusters(); ++c) rows.push_back(sums.cluster(c));
    return rows;
}

std::vector<const CellSums*> inputRows(const CycleSums& sums) {
    std::vector<const CellSums*> rows;
    for (std::size_t f = 0; f < sums.inputs(); ++f) rows.push_back(sums.input(f));
    return rows;
}

}  // namespace pulldist
