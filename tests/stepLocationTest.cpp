#include "binning/stepLocation.h"

#include <gtest/gtest.h>

#include <limits>

#include "binSets.h"

namespace {

using pulldist::BinSet;
using testing_support::makeSet;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

int locatedIndex(BinSet& set, double X1, double X2) {
    const pulldist::PositionBin* b = pulldist::locateStep(set, X1, X2);
    return b ? static_cast<int>(b - set.bins.data()) : -1;
}

TEST(Lookup, AcceptsOnlyStepsWhollyInsideOneBin) {
    struct Case {
        const char* name;
        double xInit, xFin;
        double X1, X2;
        int expected;
    };
    const Case cases[] = {
        {"inside bin 1", 0, 10, 3, 4, 1},
        {"starts on an inner edge", 0, 10, 2.5, 3, -1},
        {"ends on an inner edge", 0, 10, 3, 5, -1},
        {"crosses an edge", 0, 10, 4.9, 5.1, -1},
        {"starts on the lower end", 0, 10, 0, 1, -1},
        {"before the range", 0, 10, -1, -0.5, -1},
        {"at the upper end", 0, 10, 10, 9.9, -1},
        {"after the range", 0, 10, 11, 11.5, -1},
        {"zero displacement inside", 0, 10, 6, 6, 2},
        {"downward range, just below the start", 10, 0, 9.9, 9.8, 0},
        {"downward range, inside bin 2", 10, 0, 4, 3, 2},
        {"downward range, crosses an edge", 10, 0, 7.6, 7.4, -1},
        {"downward range, on an edge", 10, 0, 7.5, 7, -1},
        {"NaN start", 0, 10, nan, 1, -1},
        {"NaN end", 0, 10, 1, nan, -1},
        {"infinite start", 0, 10, inf, 1, -1},
        {"far beyond the 32-bit index range", 0, 10, 1e12, 1e12, -1},
        {"far before the 32-bit index range", 0, 10, -1e12, -1e12, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinSet set = makeSet(c.xInit, c.xFin, 4);
        EXPECT_EQ(locatedIndex(set, c.X1, c.X2), c.expected);
    }
}

TEST(Lookup, EmptySetOrZeroWidthBinsRejectEverything) {
    BinSet empty;
    EXPECT_EQ(pulldist::locateStep(empty, 1, 1.5), nullptr);
    BinSet flat = makeSet(1, 1, 3);
    EXPECT_EQ(pulldist::locateStep(flat, 1, 1), nullptr);
}

TEST(StepValues, ScaledWorkTakesTheMagnitudeOfTheWidthRatioOnly) {
    const BinSet set = makeSet(4, 0, 2);  // bins of width -2
    const pulldist::PositionBin& b = set.bins[0];
    EXPECT_EQ(pulldist::scaledWorkOf(b, 0.5, -3), -12);
    EXPECT_EQ(pulldist::scaledWorkOf(b, -0.5, -3), -12);
    EXPECT_EQ(pulldist::weightOf(b, -0.5), 0.25);
    EXPECT_EQ(pulldist::scaledWorkOf(b, 0, 2), inf);  // a step of zero length
    EXPECT_TRUE(std::isnan(pulldist::scaledWorkOf(b, 0, 0)));
}

}  // namespace
