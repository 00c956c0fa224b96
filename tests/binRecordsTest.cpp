#include <gtest/gtest.h>

#include <cstring>

#include "distributionsCalculation.h"

namespace {

// Bit-for-bit equality, so that -0 and NaN payloads would show.
::testing::AssertionResult sameBits(double a, double b) {
    if (std::memcmp(&a, &b, sizeof a) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ in their bits";
}

TEST(BinSet, UpwardAndDownwardRangesShareEdgesAndCarryTheirWidth) {
    struct Case {
        double xInit, xFin;
        int bins;
        std::vector<std::pair<double, double>> bounds;
        double width;
    };
    const Case cases[] = {
        {0, 10, 4, {{0, 2.5}, {2.5, 5}, {5, 7.5}, {7.5, 10}}, 2.5},
        {10, 0, 4, {{10, 7.5}, {7.5, 5}, {5, 2.5}, {2.5, 0}}, -2.5},
    };
    for (const Case& c : cases) {
        BinSet set;
        const double binSize = (c.xFin - c.xInit) / c.bins;
        xBinVectorCreator(c.bins, 3, 5, c.xInit, binSize, set, 2e-6);
        ASSERT_EQ(set.size(), c.bounds.size());
        for (std::size_t i = 0; i < set.size(); ++i) {
            EXPECT_EQ(set[i].xi, c.bounds[i].first);
            EXPECT_EQ(set[i].xf, c.bounds[i].second);
            EXPECT_EQ(set[i].binSize, c.width);
            EXPECT_EQ(set[i].numberOfWorkBins, 3);
            EXPECT_EQ(set[i].numberOfVelocityBins, 5);
        }
    }
}

TEST(BinSet, NeighbouringBoundsAgreeBitForBitWhenTheWidthDoesNotDivideEvenly) {
    BinSet set;
    const double binSize = (1.0 - 0.1) / 7;
    xBinVectorCreator(7, 1, 1, 0.1, binSize, set, 1);
    for (std::size_t i = 0; i + 1 < set.size(); ++i) {
        EXPECT_TRUE(sameBits(set[i].xf, set[i + 1].xi));
        EXPECT_TRUE(sameBits(set[i].xi, static_cast<double>(i) * binSize + 0.1));
        EXPECT_TRUE(sameBits(set[i].binSize, set[i].xf - set[i].xi));
    }
}

TEST(BinSet, CountBelowOneAppendsNothingAndAnExistingSetIsNotEmptied) {
    BinSet set;
    xBinVectorCreator(0, 4, 4, 0, 1, set, 1);
    xBinVectorCreator(-3, 4, 4, 0, 1, set, 1);
    EXPECT_TRUE(set.empty());
    xBinVectorCreator(2, 4, 4, 0, 1, set, 1);
    xBinVectorCreator(1, 4, 4, 5, 1, set, 1);
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[2].xi, 5);
}

TEST(xBinRecord, FreshBinHoldsTheSentinelsAndZeros) {
    const xBin b(1, 2, 2e-6, 8, 5);
    EXPECT_EQ(b.vMin, 3000000);
    EXPECT_EQ(b.vMax, -3000000);
    EXPECT_EQ(b.wMin, 1000000);
    EXPECT_EQ(b.wMax, -1000000);
    EXPECT_EQ(b.dv, 6000000.0 / 8);
    EXPECT_EQ(b.dw, 0);
    EXPECT_EQ(b.dt, 2e-6);
    EXPECT_EQ(b.binSize, 1);
    EXPECT_EQ(b.tsCount, 0);
    EXPECT_EQ(b.wPeakCount + b.vPeakCount, 0);
    EXPECT_EQ(b.wPeak + b.vPeak + b.wMean + b.SDwMean + b.wSkewness, 0);
    EXPECT_TRUE(b.V.empty());
    EXPECT_TRUE(b.W.empty());
}

struct LayoutCase {
    const char* name;
    double low, high;
    int entries;
    std::vector<double> edges;  // entries + 1 edges, empty when no entry is laid out
};

TEST(HistogramLayout, EdgesFollowTheRangeAsItComes) {
    const LayoutCase cases[] = {
        {"normal", -1, 1, 4, {-1, -0.5, 0, 0.5, 1}},
        {"sentinels of an empty bin run downwards", 3000000, -3000000, 3, {3000000, 1000000, -1000000, -3000000}},
        {"zero width", 0.75, 0.75, 3, {0.75, 0.75, 0.75, 0.75}},
        {"no entries", 0, 1, 0, {}},
        {"negative size", 0, 1, -2, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        xBin b(0, 1, 1, c.entries, c.entries);
        b.vMin = c.low;
        b.vMax = c.high;
        b.wMin = c.low;
        b.wMax = c.high;
        b.velocityVectorGenerator();
        b.workVectorGenerator();
        const std::size_t n = c.edges.empty() ? 0 : c.edges.size() - 1;
        ASSERT_EQ(b.V.size(), n);
        ASSERT_EQ(b.W.size(), n);
        for (std::size_t j = 0; j < n; ++j) {
            EXPECT_TRUE(sameBits(b.V[j].vMin, c.edges[j]));
            EXPECT_TRUE(sameBits(b.V[j].vMax, c.edges[j + 1]));
            EXPECT_TRUE(sameBits(b.W[j].wMin, c.edges[j]));
            EXPECT_TRUE(sameBits(b.W[j].wMax, c.edges[j + 1]));
            EXPECT_EQ(b.V[j].count + b.W[j].count, 0);
        }
    }
}

TEST(HistogramLayout, ProductAndSumAreRoundedSeparately) {
    // 0.1 + j * 0.7 / 3: a fused multiply-add would round once and differ in
    // the last bit for some j; the stored edges must match two roundings.
    xBin b(0, 1, 1, 50, 50);
    b.vMin = 0.1;
    b.vMax = 0.8;
    b.velocityVectorGenerator();
    const double dv = (0.8 - 0.1) / 50;
    EXPECT_TRUE(sameBits(b.dv, dv));
    for (int j = 0; j < 50; ++j) {
        volatile double product = static_cast<double>(j) * dv;
        EXPECT_TRUE(sameBits(b.V[static_cast<std::size_t>(j)].vMin, 0.1 + product));
        if (j > 0) {
            EXPECT_TRUE(sameBits(b.V[static_cast<std::size_t>(j)].vMin, b.V[static_cast<std::size_t>(j - 1)].vMax));
        }
    }
}

TEST(HistogramLayout, PrepareLaysOutBothHistogramsOfBothSets) {
    BinSet f, r;
    xBinVectorCreator(2, 3, 4, 0, 1, f, 1);
    xBinVectorCreator(2, 3, 4, 0, 1, r, 1);
    f[1].vMin = 0;
    f[1].vMax = 8;
    xBinPrepare(f, r);
    for (const BinSet* s : {&f, &r}) {
        for (const xBin& b : *s) {
            EXPECT_EQ(b.V.size(), 4u);
            EXPECT_EQ(b.W.size(), 3u);
        }
    }
    EXPECT_EQ(f[1].V[1].vMin, 2);
    EXPECT_EQ(r[1].V[0].vMin, 3000000);
}

TEST(xBinRecord, CopyIsIndependentOfItsSource) {
    BinSet source;
    xBinVectorCreator(1, 2, 2, 0, 1, source, 1);
    BinSet other = source;
    xBinPrepare(source, other);
    source[0].V[0].count = 7;
    BinSet copy = source;
    copy[0].V[0].count = 1;
    copy[0].W[1].count = 9;
    EXPECT_EQ(source[0].V[0].count, 7);
    EXPECT_EQ(source[0].W[1].count, 0);
}

TEST(Magnitudes, AreNeverSigned) {
    EXPECT_EQ(maximumAbs(-3, 2), 3);
    EXPECT_EQ(minimumAbs(-3, 2), 2);
    EXPECT_EQ(minimumAbs(-3, -4), 3);
}

}  // namespace
