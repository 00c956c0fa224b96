#include "statistics/pmfConvergence.h"

#include <cmath>

#include "statistics/cycleErrors.h"
#include "statistics/distributionQuantiles.h"

namespace pulldist {

namespace {
PmfOfClusters pmfOf(const CycleSums& sums, std::size_t first, std::size_t last) {
    const std::vector<const CellSums*> rows = clusterRows(sums, first, last);
    const std::vector<PlaceMean> means = placeMeansOf(rows, sums.bins());
    const ClusteredErrors e = clusteredErrors(rows, means);
    PmfOfClusters part;
    part.clusters = rows.size();
    part.withSteps = e.clusters;
    part.pmf = pmfAtEdges(means);
    part.error = e.pmf;
    return part;
}
}  // namespace

PmfConvergence convergenceOf(const CycleSums& sums) {
    PmfConvergence c;
    const std::size_t K = sums.clusters();
    for (std::size_t q = 0; q < 4; ++q) c.quarters[q] = pmfOf(sums, 0, (q + 1) * K / 4);
    c.secondHalf = pmfOf(sums, K / 2, K);
    return c;
}

namespace {
PartCompared compareWith(const PmfOfClusters& part, const PmfOfClusters& second, double tail) {
    PartCompared p;
    p.clusters = part.clusters;
    if (part.withSteps == 0) return p;
    const double ratio = static_cast<double>(second.withSteps) / static_cast<double>(part.withSteps);
    const double limit =
        studentQuantile(1 - tail / 2, static_cast<double>(second.withSteps) - 1) * std::sqrt(1 + ratio);
    double worst = 0;
    for (std::size_t i = 0; i < part.pmf.size(); ++i) {
        const double z = std::fabs(part.pmf[i] - second.pmf[i]) / second.error[i];
        // NaN (no error, or no PMF past a bin crossed one way) and 0 / 0 at the
        // first edge judge nothing.
        if (!(z > limit) || !(z / limit > worst)) continue;
        worst = z / limit;
        p.differs = true;
        p.edge = i;
        p.size = z;
        p.limit = limit;
    }
    return p;
}
}  // namespace

HalvesCompared compareWithSecondHalf(const PmfConvergence& c, double tail, std::size_t fewestPerHalf) {
    HalvesCompared h;
    const PmfOfClusters& second = c.secondHalf;
    h.secondHalfClusters = second.withSteps;
    h.judged = c.firstHalf().withSteps >= fewestPerHalf && second.withSteps >= fewestPerHalf;
    if (!h.judged) return h;
    h.firstHalf = compareWith(c.firstHalf(), second, tail);
    h.firstQuarter = compareWith(c.quarters[0], second, tail);
    return h;
}

}  // namespace pulldist
