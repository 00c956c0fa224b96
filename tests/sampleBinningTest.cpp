#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include "distributionsCalculation.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

BinSet makeSet(double xInit, double xFin, int bins, int workBins = 4, int velocityBins = 4, double dt = 1) {
    BinSet set;
    xBinVectorCreator(bins, workBins, velocityBins, xInit, (xFin - xInit) / bins, set, dt);
    return set;
}

int locatedIndex(BinSet& set, double X1, double X2) {
    const xBin* b = locateSample(set, X1, X2);
    return b ? static_cast<int>(b - set.data()) : -1;
}

// A bin index as the reading passes define it: floor(q) as a signed 32-bit
// integer, nothing when q is not a number or the floor lies outside that
// range. The reference the one-test lookup is checked against.
std::optional<std::int32_t> floorIndex(double q) {
    const double f = std::floor(q);
    if (!(f >= -2147483648.0 && f <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(f);
}

TEST(FloorIndex, RejectsNaNAndFloorsOutsideThe32BitRange) {
    EXPECT_EQ(floorIndex(2.99), 2);
    EXPECT_EQ(floorIndex(-0.5), -1);
    EXPECT_EQ(floorIndex(2147483647.5), 2147483647);
    EXPECT_EQ(floorIndex(-2147483648.0), -2147483647 - 1);
    EXPECT_FALSE(floorIndex(2147483648.0));
    EXPECT_FALSE(floorIndex(-2147483648.5));
    EXPECT_FALSE(floorIndex(nan));
    EXPECT_FALSE(floorIndex(inf));
    EXPECT_FALSE(floorIndex(-inf));
    EXPECT_FALSE(floorIndex(1e300));
}

// entryOf takes one test where the floor and both range checks take three;
// it must give the same entry for every quotient, at and around the edges.
TEST(EntryOf, AgreesWithTheFloorCheckedAgainstBothEnds) {
    auto reference = [](double q, std::size_t entries) -> std::ptrdiff_t {
        const auto j = floorIndex(q);
        if (!j || *j < 0 || static_cast<std::size_t>(*j) >= entries) return -1;
        return *j;
    };
    const double quotients[] = {0.0,   -0.0,   0.5, -0.5,         -1e-300,      1e-300,       3.999999999999999,
                                4.0,   4.5,    200, 199.99999999, 2147483647.5, 2147483648.0, -2147483648.5,
                                1e300, -1e300, nan, -nan,         inf,          -inf};
    for (std::size_t entries :
         {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{200}, std::size_t{2147483647}}) {
        for (double q : quotients) {
            EXPECT_EQ(entryOf(q, entries), reference(q, entries)) << q << " among " << entries;
        }
    }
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
    EXPECT_EQ(locateSample(empty, 1, 1.5), nullptr);
    velocityBoundariesDeterminator(empty, 1, 1.5);
    workBoundariesDeterminator(empty, 1, 1.5, 2);
    velocityCounter(empty, 1, 1.5, 2);
    workCounter(empty, 1, 1.5, 2);
    const StepSample step{1, 1.5, 2, true};
    EXPECT_EQ(countBatch(empty, empty, &step, 1), 0);
    EXPECT_EQ(widenRangesOfBatch(empty, empty, &step, 1), 0);

    BinSet flat;
    xBinVectorCreator(3, 2, 2, 1, 0, flat, 1);
    EXPECT_EQ(locateSample(flat, 1, 1), nullptr);
}

TEST(RangeFinders, FirstSampleSetsBothEndsAndLaterOnesOnlyWiden) {
    BinSet set = makeSet(0, 4, 2, 4, 4, 0.5);       // bins of width 2
    velocityBoundariesDeterminator(set, 0.5, 1.0);  // v = 1
    workBoundariesDeterminator(set, 0.5, 1.0, -3);  // scaled work = |2 / 0.5| * -3 = -12
    EXPECT_EQ(set[0].vMin, 1);
    EXPECT_EQ(set[0].vMax, 1);
    EXPECT_EQ(set[0].wMin, -12);
    EXPECT_EQ(set[0].wMax, -12);

    velocityBoundariesDeterminator(set, 1.5, 0.5);  // v = -2
    workBoundariesDeterminator(set, 1.5, 0.5, 1);   // scaled work 2: the magnitude of the ratio only
    velocityBoundariesDeterminator(set, 1.0, 1.5);  // v = 1 again: changes nothing
    EXPECT_EQ(set[0].vMin, -2);
    EXPECT_EQ(set[0].vMax, 1);
    EXPECT_EQ(set[0].wMin, -12);
    EXPECT_EQ(set[0].wMax, 2);
    EXPECT_EQ(set[1].vMin, 3000000);  // the other bin keeps its sentinels
}

TEST(RangeFinders, ZeroDisplacementGivesInfiniteOrNaNScaledWork) {
    BinSet set = makeSet(0, 4, 2);
    workBoundariesDeterminator(set, 1, 1, 0);  // 0 * inf: NaN moves nothing
    EXPECT_EQ(set[0].wMax, -1000000);
    EXPECT_EQ(set[0].wMin, 1000000);
    workBoundariesDeterminator(set, 1, 1, 2);
    EXPECT_EQ(set[0].wMax, inf);
    EXPECT_EQ(set[0].wMin, 1000000);
    velocityBoundariesDeterminator(set, 1, 1);
    EXPECT_EQ(set[0].vMin, 0);
    EXPECT_EQ(set[0].vMax, 0);
}

// One position bin [0, 4) with dt 1, so v = dX and scaled work = 4 / |dX| * work;
// velocities over [0, 2) in 4 entries of 0.5, scaled works over [0, 4) in 4 entries of 1.
BinSet countingSet() {
    BinSet set = makeSet(0, 4, 1, 4, 4, 1);
    set[0].vMin = 0;
    set[0].vMax = 2;
    set[0].wMin = 0;
    set[0].wMax = 4;
    set[0].velocityVectorGenerator();
    set[0].workVectorGenerator();
    return set;
}

TEST(Counters, HistogramRangesAreHalfOpen) {
    struct Case {
        const char* name;
        double X1, X2, work;
        int velocityEntry, workEntry;  // -1: not counted
    };
    const Case cases[] = {
        {"v on an inner edge, scaled work on the lower edge", 1, 1.5, 0, 1, 0},
        {"v and scaled work on their upper edges", 0.5, 2.5, 2, -1, -1},
        {"v below, scaled work below", 2, 1.5, -1, -1, -1},
        {"v inside entry 0, scaled work above", 1, 1.25, 0.5, 0, -1},
        {"v on an inner edge, scaled work inside", 1, 2, 0.75, 2, 3},
        {"outside the position bin", 3.5, 4.5, 0.1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinSet set = countingSet();
        velocityCounter(set, c.X1, c.X2, c.work);
        workCounter(set, c.X1, c.X2, c.work);
        for (int j = 0; j < 4; ++j) {
            const auto k = static_cast<std::size_t>(j);
            EXPECT_EQ(set[0].V[k].count, j == c.velocityEntry ? 1 : 0) << "velocity entry " << j;
            EXPECT_EQ(set[0].W[k].count, j == c.workEntry ? 1 : 0) << "work entry " << j;
        }
        EXPECT_EQ(set[0].tsCount, c.workEntry >= 0 ? 1 : 0);
    }
}

TEST(Counters, AccumulateWorkWeightAndRunningSums) {
    BinSet set = countingSet();
    for (const auto& step : {std::array<double, 3>{1, 2, 1.5},  // v 1, weight 0.25, scaled work 6: inside V, outside W
                             std::array<double, 3>{2.5, 3.5, -0.5},    // v 1, weight 0.25, scaled work -2: the same
                             std::array<double, 3>{1, 1.5, 0.375}}) {  // v 0.5, weight 0.125, scaled work 3
        velocityCounter(set, step[0], step[1], step[2]);
        workCounter(set, step[0], step[1], step[2]);
    }
    const velocityBin& e = set[0].V[2];
    EXPECT_EQ(e.count, 2);
    EXPECT_EQ(e.work, 1.0);  // unscaled works, the negative one included
    EXPECT_EQ(e.weight, 0.5);
    EXPECT_EQ(set[0].V[1].weight, 0.125);
    EXPECT_EQ(set[0].W[3].count, 1);
    EXPECT_EQ(set[0].W[3].weight, 0.125);
    EXPECT_EQ(set[0].wMean, 3);
    EXPECT_EQ(set[0].tsCount, 1);
}

TEST(Counters, StepOfZeroLengthIsCountedInVelocityOnly) {
    BinSet set = countingSet();
    velocityCounter(set, 2, 2, 1);
    workCounter(set, 2, 2, 1);
    EXPECT_EQ(set[0].V[0].count, 1);
    EXPECT_EQ(set[0].V[0].weight, 0);
    EXPECT_EQ(set[0].tsCount, 0);
    for (const workBin& w : set[0].W) EXPECT_EQ(w.count, 0);
}

TEST(Counters, ZeroWidthHistogramCountsNothing) {
    BinSet set = makeSet(0, 4, 1, 4, 4, 1);
    set[0].vMin = set[0].vMax = 1;
    set[0].wMin = set[0].wMax = 1;
    set[0].velocityVectorGenerator();
    set[0].workVectorGenerator();
    velocityCounter(set, 1, 2, 0.25);  // v 1, scaled work 1: quotients 0 / 0
    workCounter(set, 1, 2, 0.25);
    for (const velocityBin& v : set[0].V) EXPECT_EQ(v.count, 0);
    EXPECT_EQ(set[0].tsCount, 0);
}

// Every field of two sets, bit for bit.
bool sameBins(const BinSet& a, const BinSet& b) {
    auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const xBin& x = a[i];
        const xBin& y = b[i];
        if (!same(x.vMin, y.vMin) || !same(x.vMax, y.vMax) || !same(x.wMin, y.wMin) || !same(x.wMax, y.wMax) ||
            !same(x.wMean, y.wMean) || x.tsCount != y.tsCount || x.V.size() != y.V.size() || x.W.size() != y.W.size()) {
            return false;
        }
        for (std::size_t j = 0; j < x.V.size(); ++j) {
            if (x.V[j].count != y.V[j].count || !same(x.V[j].work, y.V[j].work) ||
                !same(x.V[j].weight, y.V[j].weight)) {
                return false;
            }
        }
        for (std::size_t j = 0; j < x.W.size(); ++j) {
            if (x.W[j].count != y.W[j].count || !same(x.W[j].weight, y.W[j].weight)) return false;
        }
    }
    return true;
}

TEST(Batches, FileStepsExactlyAsTheOperationsDoOneByOne) {
    const std::uint64_t seed = 3;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> position(-0.5, 10.5), step(-0.3, 0.3), work(-2, 2);
    std::vector<StepSample> steps;
    for (int i = 0; i < 5000; ++i) {
        const double X1 = position(rng);
        // Some steps of zero length, with no work: their NaN scaled work must
        // change nothing (with work it would stretch the range to infinity).
        const bool still = i % 50 == 0;
        const double X2 = still ? X1 : X1 + step(rng);
        steps.push_back({X1, X2, still ? 0.0 : i % 7 == 0 ? -0.0 : work(rng), i % 3 != 0});
    }
    BinSet f = makeSet(10, 0, 7, 9, 11, 2e-6), r = f;  // a downward range of 7 bins
    BinSet f1 = f, r1 = r;
    EXPECT_GT(widenRangesOfBatch(f, r, steps.data(), steps.size()), 1000);
    for (const StepSample& s : steps) {
        velocityBoundariesDeterminator(s.isForward ? f1 : r1, s.X1, s.X2);
        workBoundariesDeterminator(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
    }
    ASSERT_TRUE(sameBins(f, f1) && sameBins(r, r1)) << "range finding, seed " << seed;
    xBinPrepare(f, r);
    xBinPrepare(f1, r1);
    countBatch(f, r, steps.data(), steps.size());
    for (const StepSample& s : steps) {
        velocityCounter(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
        workCounter(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
    }
    EXPECT_TRUE(sameBins(f, f1) && sameBins(r, r1)) << "counting, seed " << seed;
    EXPECT_GT(f[3].tsCount, 0);
}

}  // namespace
