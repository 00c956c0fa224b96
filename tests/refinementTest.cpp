#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "distributionsCalculation.h"

namespace {

// One position bin whose work and velocity histograms both run over [0, n)
// in n entries of width 1, holding the given counts.
BinSet withCounts(const std::vector<std::int64_t>& counts) {
    const auto n = static_cast<std::int32_t>(counts.size());
    BinSet set;
    xBinVectorCreator(1, n, n, 0, 1, set, 1);
    xBin& b = set[0];
    b.vMin = b.wMin = 0;
    b.vMax = b.wMax = n;
    b.velocityVectorGenerator();
    b.workVectorGenerator();
    for (std::size_t j = 0; j < counts.size(); ++j) {
        b.V[j].count = counts[j];
        b.W[j].count = counts[j];
    }
    return set;
}

TEST(PeakFinder, LowestOfTheFullestEntriesWinsAndARepeatChangesNothing) {
    BinSet set = withCounts({1, 5, 2, 5, 0});
    workAndVelocityPeakFinder(set);
    EXPECT_EQ(set[0].wPeakCount, 5);
    EXPECT_EQ(set[0].wPeak, 1.5);
    EXPECT_EQ(set[0].vPeakCount, 5);
    EXPECT_EQ(set[0].vPeak, 1.5);
    workAndVelocityPeakFinder(set);
    EXPECT_EQ(set[0].wPeak, 1.5);
    EXPECT_EQ(set[0].wPeakCount, 5);
}

TEST(PeakFinder, EmptyHistogramKeepsThePreviousPeak) {
    BinSet set = withCounts({0, 0, 0});
    set[0].wPeak = 7;
    workAndVelocityPeakFinder(set);
    EXPECT_EQ(set[0].wPeak, 7);
    EXPECT_EQ(set[0].wPeakCount, 0);
}

TEST(PeakFinder, CountsBeyond32BitsAreHeldWhole) {
    BinSet set = withCounts({3, std::int64_t{5} << 32, 1});
    workAndVelocityPeakFinder(set);
    EXPECT_EQ(set[0].wPeakCount, std::int64_t{5} << 32);
    workAndVelocityBoundarySetter(set, 0.5);
    EXPECT_EQ(set[0].wMin, 1);  // only entry 1 reaches half the peak
    EXPECT_EQ(set[0].wMax, 2);
}

TEST(VelocityPeakFinder, UsesItsOwnMaximumAndLeavesThePeakCount) {
    BinSet set = withCounts({2, 3, 3});
    set[0].vPeakCount = 100;
    velocityPeakFinder(set);
    EXPECT_EQ(set[0].vPeak, 1.5);
    EXPECT_EQ(set[0].vPeakCount, 100);
}

TEST(BoundarySetter, NarrowsToTheEntriesThatReachTheFraction) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;
        double fraction;
        double low, high;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"threshold 2.5 keeps the weaker entry between", {1, 5, 2, 5, 0}, 0.5, 1, 4},
        {"fraction 1 keeps the span of the peaks", {1, 5, 2, 5, 0}, 1, 1, 4},
        {"fraction 0 keeps the outer edges", {1, 5, 2, 5, 0}, 0, 0, 5},
        {"negative fraction keeps the outer edges", {0, 5, 0, 0, 0}, -0.5, 0, 5},
        {"fraction above 1 changes nothing", {1, 5, 2, 5, 0}, 1.5, 0, 5},
        {"NaN fraction changes nothing", {1, 5, 2, 5, 0}, nan, 0, 5},
        {"a single sample narrows to its entry", {0, 0, 1, 0}, 0.3, 2, 3},
        {"no counts: threshold 0, outer edges", {0, 0, 0}, 0.7, 0, 3},
        {"threshold equal to a count qualifies it", {4, 2, 1}, 0.5, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinSet set = withCounts(c.counts);
        workAndVelocityPeakFinder(set);
        workAndVelocityBoundarySetter(set, c.fraction);
        EXPECT_EQ(set[0].wMin, c.low);
        EXPECT_EQ(set[0].wMax, c.high);
        EXPECT_EQ(set[0].vMin, c.low);
        EXPECT_EQ(set[0].vMax, c.high);
        EXPECT_EQ(set[0].dw, 1);  // the entries are left for the resetter
        EXPECT_EQ(set[0].W[0].wMin, 0);
    }
}

TEST(Resetter, LaysOutTheNarrowedRangeAndClearsEverything) {
    BinSet set = withCounts({1, 5, 2, 5, 0});
    xBin& b = set[0];
    b.V[1].work = 3;
    b.V[1].weight = 0.5;
    b.W[1].weight = 0.5;
    b.tsCount = 13;
    b.wMean = 2;
    b.SDwMean = 1;
    b.wSkewness = 1;
    workAndVelocityPeakFinder(set);
    workAndVelocityBoundarySetter(set, 0.5);
    workAndVelocityVectorResetter(set);
    EXPECT_EQ(b.dw, 0.6);  // (4 - 1) / 5
    EXPECT_EQ(b.dv, (4.0 - 1.0) / 5);
    ASSERT_EQ(b.W.size(), 5u);
    for (std::int32_t j = 0; j < 5; ++j) {
        const auto k = static_cast<std::size_t>(j);
        EXPECT_EQ(b.W[k].wMin, 1 + j * b.dw);
        EXPECT_EQ(b.W[k].wMax, 1 + (j + 1) * b.dw);
        EXPECT_EQ(b.V[k].vMin, 1 + j * b.dv);
        EXPECT_EQ(b.W[k].count + b.V[k].count, 0);
        EXPECT_EQ(b.W[k].weight + b.V[k].weight + b.V[k].work, 0);
    }
    EXPECT_EQ(b.wMin, 1);  // the range itself stays
    EXPECT_EQ(b.wMax, 4);
    EXPECT_EQ(b.wPeakCount + b.vPeakCount + b.tsCount, 0);
    EXPECT_EQ(b.wPeak + b.vPeak + b.wMean + b.SDwMean + b.wSkewness, 0);
}

// One position bin with work entries [0, 1), [1, 2), [2, 3) holding `counts`
// and the running sum `sum` of `n` scaled works.
BinSet momentsCase(std::vector<std::int64_t> counts, double sum, std::int64_t n) {
    BinSet set = withCounts(counts);
    set[0].wMean = sum;
    set[0].tsCount = n;
    workAverageCalculator(set);
    return set;
}

::testing::AssertionResult sameBits(double a, double b) {
    if (std::memcmp(&a, &b, sizeof a) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << a << " and " << b << " differ";
}

TEST(WorkMoments, WorkedExamplesToTheLastBit) {
    {
        const BinSet s = momentsCase({1, 2, 1}, 6, 4);  // works 0.5, 1.5, 1.5, 2.5
        EXPECT_EQ(s[0].wMean, 1.5);
        EXPECT_TRUE(sameBits(s[0].SDwMean, std::sqrt(2.0) / 4));
        EXPECT_EQ(s[0].wSkewness, 0);
    }
    {
        const BinSet s = momentsCase({3, 1, 0}, 3, 4);  // works 0.5, 0.5, 0.5, 1.5
        EXPECT_EQ(s[0].wMean, 0.75);
        const double sd = std::sqrt(0.75) / 4;
        EXPECT_TRUE(sameBits(s[0].SDwMean, sd));
        const double d1 = -0.25, d2 = 0.75;
        const double mu3 = (3 * (d1 * (d1 * d1)) + 1 * (d2 * (d2 * d2)) + 0.0) / 4;
        const double sigma = std::sqrt(4.0) * sd;
        EXPECT_TRUE(sameBits(s[0].wSkewness, mu3 / (sigma * (sigma * sigma))));
        EXPECT_NEAR(s[0].wSkewness, 2 / std::sqrt(3.0), 1e-15);
    }
    {
        const BinSet s = momentsCase({0, 1, 0}, 1.2, 1);  // one work 1.2 in [1, 2)
        EXPECT_EQ(s[0].wMean, 1.2);
        EXPECT_TRUE(sameBits(s[0].SDwMean, std::fabs(1.5 - 1.2)));
        EXPECT_EQ(s[0].wSkewness, 1);
    }
}

TEST(WorkMoments, EmptyBinGivesMeanZeroAndNaNSpread) {
    const BinSet s = momentsCase({0, 0, 0}, 0, 0);
    EXPECT_EQ(s[0].wMean, 0);
    EXPECT_TRUE(std::isnan(s[0].SDwMean));
    EXPECT_TRUE(std::isnan(s[0].wSkewness));
    // The NaN of 0 / 0 that the summary shows as -nan.
    EXPECT_TRUE(std::signbit(s[0].SDwMean));
}

TEST(WorkMoments, ZeroSpreadGivesZeroErrorAndNaNSkewness) {
    const BinSet s = momentsCase({0, 2, 0}, 3, 2);  // both at the midpoint 1.5
    EXPECT_EQ(s[0].SDwMean, 0);
    EXPECT_TRUE(std::isnan(s[0].wSkewness));
}

}  // namespace
