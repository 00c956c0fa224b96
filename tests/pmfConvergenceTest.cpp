#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "statistics/distributionQuantiles.h"
#include "statistics/pmfConvergence.h"

namespace {

using pulldist::CountRecord;

constexpr std::uint32_t forwardFlag = 1u << 26;

// One bin; cycle c steps forward with the work forward[c] and back with the
// work reverse[c], one cycle a cluster.
pulldist::CycleSums cyclesOf(const std::vector<double>& forward, const std::vector<double>& reverse) {
    pulldist::CycleSums sums(1, 1, 1024);
    sums.startFile(0);
    for (std::size_t c = 0; c < forward.size(); ++c) {
        CountRecord r[2] = {};
        r[0].X2 = 0.5;
        r[1].X1 = 0.5;
        r[0].tag = forwardFlag;
        r[0].bin = 0;
        r[0].scaledWork = forward[c];
        r[1].bin = 1;
        r[1].scaledWork = reverse[c];
        sums.counted(pulldist::CountedSteps{r, 2, forwardFlag});
    }
    return sums;
}

TEST(PmfConvergence, EachPartOfTheClustersOnItsOwn) {
    // Eight cycles: the PMF over the bin is (mean forward - mean reverse) / 2.
    const pulldist::CycleSums sums = cyclesOf({1, 3, 2, 2, 1, 3, 10, 10}, {0, 0, 0, 0, 0, 0, 0, 0});
    const pulldist::PmfConvergence c = pulldist::convergenceOf(sums);
    ASSERT_EQ(c.quarters[0].pmf.size(), 2u);
    EXPECT_EQ(c.quarters[0].clusters, 2u);
    EXPECT_EQ(c.quarters[0].pmf[1], 1);  // 4 / 2 / 2
    EXPECT_EQ(c.quarters[1].pmf[1], 1);  // 8 / 4 / 2
    EXPECT_EQ(c.quarters[2].pmf[1], 1);  // 12 / 6 / 2
    EXPECT_EQ(c.quarters[3].pmf[1], 2);  // 32 / 8 / 2
    EXPECT_EQ(c.secondHalf.pmf[1], 3);   // 24 / 4 / 2
    EXPECT_EQ(c.secondHalf.clusters, 4u);
    // Two clusters, forward means 1 and 3 about 2: psi = -1/4, 1/4, and
    // 2/1 * (1/16 + 1/16) = 1/4.
    EXPECT_DOUBLE_EQ(c.quarters[0].error[1], 0.5);
    EXPECT_EQ(c.quarters[0].error[0], 0);
}

// Forty cycles, one a cluster: forward works of +-1 in turn about 0, those of
// the first ten shifted by `shift` and spread by `spread` times as much. In
// the second half psi = +-1/40 for all 20 clusters: SE_2^2 = 20/19 * 20/1600
// = 1/76.
pulldist::PmfConvergence transient(double shift, double spread) {
    std::vector<double> forward, reverse(40, 0.0);
    for (int c = 0; c < 40; ++c) forward.push_back((c % 2 ? 1.0 : -1.0) * (c < 10 ? spread : 1) + (c < 10 ? shift : 0));
    return pulldist::convergenceOf(cyclesOf(forward, reverse));
}

TEST(PmfConvergence, APartIsJudgedAgainstTheSecondHalfInTheSecondHalfsError) {
    using pulldist::studentQuantile;
    const double se2 = 1 / std::sqrt(76.0);
    // Student's t for the 20 clusters of the second half, widened by the
    // part's own noise under equilibrium: sqrt(1 + 20/10) for the quarter,
    // sqrt(1 + 20/20) for the half.
    const double t = studentQuantile(1 - pulldist::convergenceTail / 2, 19);
    // The first quarter's PMF is shift/2, the first half's shift/4. Spread
    // ten times, the first quarter's own error is ten times the second
    // half's: combined errors would hide a shift of 2 (1 / sqrt(0.01 + 1/76
    // * 100 / 4 ...) well below 3), the second half's alone do not.
    const pulldist::HalvesCompared h = pulldist::compareWithSecondHalf(transient(2, 10), pulldist::convergenceTail, 10);
    ASSERT_TRUE(h.judged);
    EXPECT_EQ(h.secondHalfClusters, 20u);
    ASSERT_TRUE(h.firstQuarter.differs);
    EXPECT_EQ(h.differing(), &h.firstQuarter);
    EXPECT_DOUBLE_EQ(h.firstQuarter.size, 1 / se2);
    EXPECT_DOUBLE_EQ(h.firstQuarter.limit, t * std::sqrt(3.0));
    EXPECT_EQ(h.firstQuarter.edge, 1u);
    EXPECT_EQ(h.firstQuarter.clusters, 10u);
    // The first half, shifted by half as much, lies 0.5 / SE_2 = 4.4 apart,
    // below t sqrt(2).
    EXPECT_DOUBLE_EQ(transient(2, 10).firstHalf().pmf[1], 0.5);
    EXPECT_FALSE(h.firstHalf.differs);
    const pulldist::PmfOfClusters& q = transient(2, 10).quarters[0];
    const double combined = std::fabs(q.pmf[1]) / std::sqrt(q.error[1] * q.error[1] + se2 * se2);
    EXPECT_LT(combined, 3) << "the first quarter's own error would have hidden the transient";

    // No shift: nothing differs, however noisy the start.
    EXPECT_EQ(pulldist::compareWithSecondHalf(transient(0, 10), pulldist::convergenceTail, 10).differing(), nullptr);
    // A shift just below the quarter's limit, and just above.
    const double edge = 2 * t * std::sqrt(3.0) * se2;
    EXPECT_FALSE(
        pulldist::compareWithSecondHalf(transient(0.99 * edge, 1), pulldist::convergenceTail, 10).firstQuarter.differs);
    EXPECT_TRUE(
        pulldist::compareWithSecondHalf(transient(1.01 * edge, 1), pulldist::convergenceTail, 10).firstQuarter.differs);
    // Too few clusters in a half to judge by.
    EXPECT_FALSE(pulldist::compareWithSecondHalf(transient(2, 10), pulldist::convergenceTail, 21).judged);
}

}  // namespace
