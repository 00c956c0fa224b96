// Standard errors of PMF_wMean and of the dissipated work clustered on groups
// of counted steps that are independent of each other: whole pulling cycles
// (or clusters of consecutive cycles), or whole input files. Unlike the
// traversal errors, which take every bin and direction as independent, they
// keep the covariances between the bins of one cycle and between its two
// directions, which a slow degree of freedom (positive, along the sweep) or
// inertia (negative, between neighbouring bins) brings.
//
// With S_cjd and n_cjd the sum and count of cluster c in bin j and direction
// d, m_jd the bin's mean and N_jd its count, cluster c moves PMF_wMean at the
// start x_i of bin i by
//   psi_c(i) = sum_{j<i} 1/2 [(S_cjF - m_jF n_cjF) / N_jF - (S_cjR - m_jR n_cjR) / N_jR]
// and SE_PMF(x_i)^2 = C / (C - 1) sum_c psi_c(i)^2 over the C clusters that
// hold a counted step; the dissipated work W_d,j = (m_jF + m_jR) / 2 the same
// with "+" and bin j alone. A bin with no counted step in a direction has no
// mean: its W_d error and the PMF error from its end on are NaN.
#pragma once

#include <cstddef>
#include <vector>

#include "binning/positionBin.h"
#include "statistics/cycleSums.h"

namespace pulldist {

// The mean scaled work of one bin and direction and the number of its
// counted steps, as a double: a place of the bin table, forward's bins first.
struct PlaceMean {
    double mean = 0;
    double steps = 0;
};

// How far cluster cell c moves the mean of its place: (S_c - m n_c) / N.
inline double shiftOfMean(const CellSums& c, const PlaceMean& m) {
    return (c.scaledWork - m.mean * c.steps) / m.steps;
}

// The means of the run, those of the summary: forward's bins, then reverse's.
std::vector<PlaceMean> placeMeansOf(const BinSet& forward, const BinSet& reverse);
// The means of the steps of some clusters (or inputs) of `bins` bins alone,
// S / n, NaN where they hold no counted step.
std::vector<PlaceMean> placeMeansOf(const std::vector<const CellSums*>& clusters, std::size_t bins);

// PMF_wMean at the B + 1 edges from the means: 0 at the start of bin 0, then
// the half differences of the means added one bin at a time in index order,
// as the summary adds them.
std::vector<double> pmfAtEdges(const std::vector<PlaceMean>& means);

struct ClusteredErrors {
    std::size_t clusters = 0;            // C: the clusters that hold a counted step
    std::vector<double> pmf;             // SE of PMF_wMean at the B + 1 edges
    std::vector<double> dissipatedWork;  // SE of W_d per bin
};

// The clusters (rows of `places` cells) that hold a counted step somewhere:
// the others change no sum and are no cluster of the errors or the bootstrap.
std::vector<const CellSums*> clustersWithSteps(const std::vector<const CellSums*>& clusters, std::size_t places);

// The errors of the estimates from `means` with the given clusters (rows of
// 2 * bins cells, as CycleSums keeps them); NaN everywhere for C < 2.
ClusteredErrors clusteredErrors(const std::vector<const CellSums*>& clusters, const std::vector<PlaceMean>& means);

// The clusters of the cycle sums, from cluster `first` to before `last`, and
// the inputs, as rows for the functions above.
std::vector<const CellSums*> clusterRows(const CycleSums& sums, std::size_t first, std::size_t last);
std::vector<const CellSums*> inputRows(const CycleSums& sums);

// Clusters below this many leave their error too uncertain to quote: the
// traversal errors stand in for them (in the diffusion profile, the plots and
// the warnings).
constexpr std::size_t fewestClustersToQuote = 20;

}  // namespace pulldist
