/*
 * Checks the mean, standard error and skewness that computeWorkMoments derives for one bin of a
 * work histogram. Each test passes counts, a running sum and a number of works to momentsOf, which
 * fills a one-bin set, runs the computation and returns the moments. The mean follows the running
 * sum, while spread and skewness use deviations of the entry midpoints from that mean.
 */
#include "statistics/workMoments.h"

#include <gtest/gtest.h>

#include <cmath>

#include "binSets.h"
#include "bitsOf.h"

namespace {

using pulldist::BinSet;
using testing_support::sameBits;

// One position bin with work entries [0, 1), [1, 2), [2, 3) holding `counts`
// and the running sum `sum` of `n` scaled works.
pulldist::WorkMoments momentsOf(std::vector<std::int64_t> counts, double sum, std::int64_t n) {
    BinSet set = testing_support::makeSet(0, 1, 1, 3, 3);
    testing_support::layOutOver(set.bins[0].work, 0, 3);
    for (std::size_t j = 0; j < counts.size(); ++j) set.bins[0].work.entry(static_cast<std::ptrdiff_t>(j)).count = counts[j];
    // Set independently of the counts, so the caller must keep n equal to their total.
    set.bins[0].workSums = {sum, n};
    pulldist::computeWorkMoments(set);
    return set.bins[0].moments;
}

TEST(WorkMoments, WorkedExamplesToTheLastBit) {
    {
        const auto m = momentsOf({1, 2, 1}, 6, 4);  // works 0.5, 1.5, 1.5, 2.5
        EXPECT_EQ(m.mean, 1.5);
        EXPECT_TRUE(sameBits(m.standardError, std::sqrt(2.0) / 4));
        EXPECT_EQ(m.skewness, 0);
    }
    {
        const auto m = momentsOf({3, 1, 0}, 3, 4);  // works 0.5, 0.5, 0.5, 1.5
        EXPECT_EQ(m.mean, 0.75);
        const double sd = std::sqrt(0.75) / 4;
        EXPECT_TRUE(sameBits(m.standardError, sd));
        const double d1 = -0.25, d2 = 0.75;
        // The products are grouped as d * (d * d) because another grouping may round differently
        // and fail the bit comparison.
        const double mu3 = (3 * (d1 * (d1 * d1)) + 1 * (d2 * (d2 * d2)) + 0.0) / 4;
        const double sigma = std::sqrt(4.0) * sd;
        EXPECT_TRUE(sameBits(m.skewness, mu3 / (sigma * (sigma * sigma))));
        EXPECT_NEAR(m.skewness, 2 / std::sqrt(3.0), 1e-15);
    }
    {
        const auto m = momentsOf({0, 1, 0}, 1.2, 1);  // one work 1.2 in [1, 2)
        EXPECT_EQ(m.mean, 1.2);
        // The midpoint 1.5 lies 0.3 from the mean 1.2, so even a single work has nonzero spread.
        EXPECT_TRUE(sameBits(m.standardError, std::fabs(1.5 - 1.2)));
        EXPECT_EQ(m.skewness, 1);
    }
}

TEST(WorkMoments, EmptyBinGivesMeanZeroAndNaNSpread) {
    const auto m = momentsOf({0, 0, 0}, 0, 0);
    EXPECT_EQ(m.mean, 0);
    EXPECT_TRUE(std::isnan(m.standardError));
    EXPECT_TRUE(std::isnan(m.skewness));
    // The NaN of 0 / 0 that the summary shows as -nan.
    EXPECT_TRUE(std::signbit(m.standardError));
}

TEST(WorkMoments, ZeroSpreadGivesZeroErrorAndNaNSkewness) {
    const auto m = momentsOf({0, 2, 0}, 3, 2);  // both at the midpoint 1.5
    EXPECT_EQ(m.standardError, 0);
    // Both deviations are 0, so the skewness is 0 / 0.
    EXPECT_TRUE(std::isnan(m.skewness));
}

}  // namespace
