#include "statistics/refinement.h"

#include <gtest/gtest.h>

#include "binSets.h"

namespace {

using pulldist::BinSet;
using testing_support::layOutOver;

// One position bin whose work and velocity histograms both run over [0, n)
// in n entries of width 1, holding the given counts.
BinSet withCounts(const std::vector<std::int64_t>& counts) {
    const auto n = static_cast<int>(counts.size());
    BinSet set = testing_support::makeSet(0, 1, 1, n, n);
    pulldist::PositionBin& b = set.bins[0];
    layOutOver(b.velocity, 0, n);
    layOutOver(b.work, 0, n);
    for (std::size_t j = 0; j < counts.size(); ++j) {
        b.velocity.entry(static_cast<std::ptrdiff_t>(j)).count = counts[j];
        b.work.entry(static_cast<std::ptrdiff_t>(j)).count = counts[j];
    }
    return set;
}

TEST(Refinement, PeaksOfBothHistogramsOfEveryBin) {
    BinSet set = withCounts({1, 5, 2, 5, 0});
    set.bins[0].velocity.entry(4).count = 9;
    pulldist::findPeaks(set);
    EXPECT_EQ(set.bins[0].work.peakCount(), 5);
    EXPECT_EQ(set.bins[0].work.peak(), 1.5);
    EXPECT_EQ(set.bins[0].velocity.peakCount(), 9);
    EXPECT_EQ(set.bins[0].velocity.peak(), 4.5);
}

TEST(Refinement, NarrowsBothRangesThenLaysOutAnewAndClearsEverything) {
    BinSet set = withCounts({1, 5, 2, 5, 0});
    pulldist::PositionBin& b = set.bins[0];
    b.velocity.entry(1).work = 3;
    b.velocity.entry(1).weight = 0.5;
    b.work.entry(1).weight = 0.5;
    b.workSums = {2, 13};
    b.moments = {1, 1, 1};
    pulldist::findPeaks(set);
    pulldist::narrowRanges(set, 0.5);
    EXPECT_EQ(b.work.low(), 1);
    EXPECT_EQ(b.work.high(), 4);
    EXPECT_EQ(b.velocity.low(), 1);
    EXPECT_EQ(b.velocity.high(), 4);
    EXPECT_EQ(b.work.width(), 1);  // the entries are left for the fresh layout
    pulldist::layOutAnew(set);
    EXPECT_EQ(b.work.width(), 0.6);  // (4 - 1) / 5
    EXPECT_EQ(b.velocity.width(), (4.0 - 1.0) / 5);
    for (std::size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(b.velocity.lowerEdge(j), 1 + static_cast<double>(j) * b.velocity.width());
        EXPECT_EQ(b.work.entries()[j].count + b.velocity.entries()[j].count, 0);
        EXPECT_EQ(b.work.entries()[j].weight + b.velocity.entries()[j].weight + b.velocity.entries()[j].work, 0);
    }
    EXPECT_EQ(b.work.peakCount() + b.velocity.peakCount() + b.workSums.count, 0);
    EXPECT_EQ(b.work.peak() + b.velocity.peak() + b.workSums.scaledWork, 0);
    EXPECT_EQ(b.moments.mean + b.moments.standardError + b.moments.skewness, 0);
}

}  // namespace
