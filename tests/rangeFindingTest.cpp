#include "binning/rangeFinding.h"

#include <gtest/gtest.h>

#include <limits>

#include "binSets.h"
#include "recordFiling.h"

namespace {

using pulldist::BinSet;
using pulldist::FiledStep;
using testing_support::makeSet;

constexpr double inf = std::numeric_limits<double>::infinity();

// One step, filed forward.
std::int64_t widen(BinSet& set, double X1, double X2, double work) {
    BinSet none;
    const FiledStep step{X1, X2, work, true};
    return testing_support::widen(set, none, &step, 1).contained;
}

TEST(RangeFinding, FirstStepSetsBothEndsAndLaterOnesOnlyWiden) {
    BinSet set = makeSet(0, 4, 2, 4, 4, 0.5);  // bins of width 2
    EXPECT_EQ(widen(set, 0.5, 1.0, -3), 1);    // v 1, scaled work |2 / 0.5| * -3 = -12
    const pulldist::PositionBin& b = set.bins[0];
    EXPECT_EQ(b.velocity.low(), 1);
    EXPECT_EQ(b.velocity.high(), 1);
    EXPECT_EQ(b.work.low(), -12);
    EXPECT_EQ(b.work.high(), -12);

    widen(set, 1.5, 0.5, 1);  // v -2, scaled work 2: the magnitude of the ratio only
    widen(set, 1.0, 1.5, 0);  // v 1 again: changes nothing
    EXPECT_EQ(b.velocity.low(), -2);
    EXPECT_EQ(b.velocity.high(), 1);
    EXPECT_EQ(b.work.low(), -12);
    EXPECT_EQ(b.work.high(), 2);
    EXPECT_EQ(set.bins[1].velocity.low(), 3000000);  // the other bin keeps its sentinels
    EXPECT_EQ(widen(set, 1.5, 2.5, 1), 0);             // across an edge: no bin
}

// A step of zero length has no scaled work: it widens no work range and is
// counted as a line of zero length, not as a value that is not finite.
TEST(RangeFinding, ValuesThatAreNotFiniteWidenNothingAndAreCounted) {
    BinSet set = makeSet(0, 4, 2);
    BinSet none;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FiledStep steps[] = {
        {1, 1, 0, true},     // zero length, no work: NaN scaled work; the velocity 0 sets both ends
        {1, 1, 2, true},     // zero length with work: infinite scaled work
        {1, 1.5, inf, true}, // infinite work
        {nan, 1, 1, true},   // a NaN position lies in no bin, and is counted
        {1, 1.5, 0.5, true}, // finite: scaled work 2, velocity 0.5
        {1, 1, inf, true},   // zero length and an infinite work: not finite
    };
    const testing_support::RangeFiling counts = testing_support::widen(set, none, steps, 6);
    EXPECT_EQ(counts.contained, 5);
    EXPECT_EQ(counts.zeroLength, 2);
    EXPECT_EQ(counts.notFinite, 3);
    EXPECT_EQ(counts.firstNotFinite, 2);
    EXPECT_EQ(set.bins[0].work.low(), 2);
    EXPECT_EQ(set.bins[0].work.high(), 2);
    EXPECT_EQ(set.bins[0].velocity.low(), 0);
    EXPECT_EQ(set.bins[0].velocity.high(), 0.5);
}

TEST(RangeFinding, TheFirstValueSetsBothEndsEvenBeyondTheSentinels) {
    BinSet set = makeSet(0, 4, 1, 4, 4, 1e-9);  // velocities of order 1e9, beyond the 3e6 sentinels
    widen(set, 1, 1.5, 3e7);                     // scaled work 4 / 0.5 * 3e7 = 2.4e8
    const double v = 0.5 / 1e-9;
    EXPECT_EQ(set.bins[0].velocity.low(), v);
    EXPECT_EQ(set.bins[0].velocity.high(), v);
    EXPECT_EQ(set.bins[0].work.low(), 2.4e8);
    EXPECT_EQ(set.bins[0].work.high(), 2.4e8);
}

TEST(RangeFinding, EachStepGoesToTheSetItWasFiledUnder) {
    BinSet forward = makeSet(0, 4, 1), reverse = makeSet(0, 4, 1);
    const FiledStep steps[] = {{1, 2, 0.5, true}, {2, 1.5, 0.25, false}};
    EXPECT_EQ(testing_support::widen(forward, reverse, steps, 2).contained, 2);
    EXPECT_EQ(forward.bins[0].velocity.low(), 1);
    EXPECT_EQ(reverse.bins[0].velocity.low(), -0.5);
    BinSet empty;
    EXPECT_EQ(testing_support::widen(empty, empty, steps, 2).contained, 0);
}

TEST(RangeFinding, AStepInNoBinSaysWhetherAnEdgeOrTheRangeKeptItOut) {
    BinSet forward = makeSet(0, 4, 4), reverse = makeSet(0, 4, 4);  // edges 0, 1, 2, 3, 4
    struct Case {
        const char* name;
        FiledStep step;
        int contained, onEdge, outside;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"inside a bin", {1.25, 1.5, 1, true}, 1, 0, 0},
        {"ends on an inner edge", {1.75, 2, 1, true}, 0, 1, 0},
        {"starts on an inner edge", {2, 2.25, 1, false}, 0, 1, 0},
        {"starts on the start of the range", {0, 0.25, 1, true}, 0, 1, 0},
        {"ends on the end of the range", {3.5, 4, 1, true}, 0, 1, 0},
        {"across an edge", {1.75, 2.25, 1, true}, 0, 0, 0},
        {"outside the range", {5, 5.25, 1, true}, 0, 0, 1},
        {"before the range, ending on its start", {-0.5, 0, 1, true}, 0, 1, 0},
        {"a position that is not a number", {nan, 1.5, 1, true}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const testing_support::RangeFiling filing = testing_support::widen(forward, reverse, &c.step, 1);
        EXPECT_EQ(filing.contained, c.contained) << c.name;
        EXPECT_EQ(filing.onEdge, c.onEdge) << c.name;
        EXPECT_EQ(filing.outside, c.outside) << c.name;
    }
}

}  // namespace
