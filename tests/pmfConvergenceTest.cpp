#include "statistics/pmfConvergence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

TEST(PmfConvergence, HalvesThatDifferBeyondTheirErrorsAreFound) {
    std::vector<double> forward, reverse(40, 0.0);
    for (int c = 0; c < 40; ++c) forward.push_back((c % 2 ? 1.0 : -1.0) + (c < 20 ? 0 : 1));
    const pulldist::PmfConvergence drift = pulldist::convergenceOf(cyclesOf(forward, reverse));
    const pulldist::HalvesCompared h = pulldist::compareHalves(drift, 3, 10);
    EXPECT_TRUE(h.judged);
    // The halves' PMFs are 0 and 0.5; in each half psi = +-1/40 for all 20
    // clusters, so SE^2 = 20/19 * 20/1600 = 1/76, and they differ by
    // 0.5 / sqrt(2/76) = 3.08 combined errors.
    EXPECT_DOUBLE_EQ(h.worst, 0.5 / std::sqrt(2.0 / 76));
    EXPECT_EQ(h.worstEdge, 1u);
    EXPECT_TRUE(h.differ);
    EXPECT_EQ(h.firstEdge, 1u);
    EXPECT_FALSE(pulldist::compareHalves(drift, 3.1, 10).differ);

    // Too few clusters in a half to judge by.
    EXPECT_FALSE(pulldist::compareHalves(drift, 3, 21).judged);
}

}  // namespace
