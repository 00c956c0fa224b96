#include "binning/positionBin.h"

#include <gtest/gtest.h>

#include <vector>

#include "bitsOf.h"

namespace {

using pulldist::BinGeometry;
using pulldist::BinSet;
using pulldist::makeBinSet;
using testing_support::sameBits;

BinGeometry geometry(std::int32_t bins, double start, double binSize, std::int32_t velocityEntries = 5,
                     std::int32_t workEntries = 3, double timeStep = 2e-6) {
    BinGeometry g;
    g.positionBins = bins;
    g.start = start;
    g.binSize = binSize;
    g.timeStep = timeStep;
    g.velocityEntries = velocityEntries;
    g.workEntries = workEntries;
    return g;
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
        const BinSet set = makeBinSet(geometry(c.bins, c.xInit, (c.xFin - c.xInit) / c.bins));
        ASSERT_EQ(set.bins.size(), c.bounds.size());
        EXPECT_EQ(set.timeStep, 2e-6);
        for (std::size_t i = 0; i < set.bins.size(); ++i) {
            EXPECT_EQ(set.bins[i].start, c.bounds[i].first);
            EXPECT_EQ(set.bins[i].end, c.bounds[i].second);
            EXPECT_EQ(set.bins[i].width, c.width);
            EXPECT_EQ(set.bins[i].work.size(), 3);
            EXPECT_EQ(set.bins[i].velocity.size(), 5);
        }
    }
}

TEST(BinSet, NeighbouringBoundsAgreeBitForBitWhenTheWidthDoesNotDivideEvenly) {
    const double binSize = (1.0 - 0.1) / 7;
    const BinSet set = makeBinSet(geometry(7, 0.1, binSize, 1, 1));
    for (std::size_t i = 0; i + 1 < set.bins.size(); ++i) {
        EXPECT_TRUE(sameBits(set.bins[i].end, set.bins[i + 1].start));
        EXPECT_TRUE(sameBits(set.bins[i].start, static_cast<double>(i) * binSize + 0.1));
        EXPECT_TRUE(sameBits(set.bins[i].width, set.bins[i].end - set.bins[i].start));
    }
}

TEST(BinSet, CountBelowOneGivesAnEmptySet) {
    EXPECT_TRUE(makeBinSet(geometry(0, 0, 1)).bins.empty());
    EXPECT_TRUE(makeBinSet(geometry(-3, 0, 1)).bins.empty());
}

TEST(PositionBin, FreshBinHoldsTheSentinelsAndZeros) {
    const pulldist::PositionBin b(1, 2, 8, 5);
    EXPECT_EQ(b.velocity.low(), 3000000);
    EXPECT_EQ(b.velocity.high(), -3000000);
    EXPECT_EQ(b.work.low(), 1000000);
    EXPECT_EQ(b.work.high(), -1000000);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.velocity.size(), 8);
    EXPECT_EQ(b.work.size(), 5);
    EXPECT_EQ(b.workSums.count, 0);
    EXPECT_EQ(b.workSums.scaledWork, 0);
    EXPECT_EQ(b.work.peakCount() + b.velocity.peakCount(), 0);
    EXPECT_EQ(b.work.peak() + b.velocity.peak() + b.moments.mean + b.moments.standardError + b.moments.skewness, 0);
    EXPECT_TRUE(b.velocity.entries().empty());  // nothing is laid out before the ranges are found
    EXPECT_TRUE(b.work.entries().empty());
}

TEST(PositionBin, LayOutHistogramsOfEveryBin) {
    BinSet set = makeBinSet(geometry(2, 0, 1, 4, 3));
    set.bins[1].velocity.widenTo(0);
    set.bins[1].velocity.widenTo(8);
    pulldist::layOutHistograms(set);
    for (const pulldist::PositionBin& b : set.bins) {
        EXPECT_EQ(b.velocity.entries().size(), 4u);
        EXPECT_EQ(b.work.entries().size(), 3u);
    }
    EXPECT_EQ(set.bins[1].velocity.lowerEdge(1), 2);
    EXPECT_EQ(set.bins[0].velocity.lowerEdge(0), 3000000);
}

TEST(PositionBin, CopyIsIndependentOfItsSource) {
    BinSet source = makeBinSet(geometry(1, 0, 1, 2, 2));
    pulldist::layOutHistograms(source);
    source.bins[0].velocity.entry(0).count = 7;
    BinSet copy = source;
    copy.bins[0].velocity.entry(0).count = 1;
    copy.bins[0].work.entry(1).count = 9;
    EXPECT_EQ(source.bins[0].velocity.entries()[0].count, 7);
    EXPECT_EQ(source.bins[0].work.entries()[1].count, 0);
}

}  // namespace
