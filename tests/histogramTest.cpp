#include "binning/histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "bitsOf.h"

namespace {

using pulldist::Histogram;
using testing_support::sameBits;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A histogram laid out over [low, high] (given in either order by the values
// widened to) in `entries` entries.
Histogram laidOut(double low, double high, std::int32_t entries, double sentinel = 1e6) {
    Histogram h(sentinel, entries);
    h.widenTo(low);
    h.widenTo(high);
    h.layOut();
    return h;
}

// n entries of width 1 over [0, n) holding the given counts.
Histogram withCounts(const std::vector<std::int64_t>& counts) {
    Histogram h = laidOut(0, static_cast<double>(counts.size()), static_cast<std::int32_t>(counts.size()));
    for (std::size_t j = 0; j < counts.size(); ++j) h.entry(static_cast<std::ptrdiff_t>(j)).count = counts[j];
    return h;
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
            EXPECT_EQ(pulldist::entryOf(q, entries), reference(q, entries)) << q << " among " << entries;
        }
    }
}

struct LayoutCase {
    const char* name;
    std::vector<double> widened;  // values the range was widened to
    int entries;
    std::vector<double> edges;  // entries + 1 edges, empty when no entry is laid out
};

TEST(HistogramLayout, EdgesFollowTheRangeAsItComes) {
    const LayoutCase cases[] = {
        {"normal", {-1, 1}, 4, {-1, -0.5, 0, 0.5, 1}},
        {"sentinels of an empty bin run downwards", {}, 3, {3000000, 1000000, -1000000, -3000000}},
        {"zero width", {0.75}, 3, {0.75, 0.75, 0.75, 0.75}},
        {"no entries", {0, 1}, 0, {}},
        {"negative size", {0, 1}, -2, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Histogram h(3000000, c.entries);
        for (double v : c.widened) h.widenTo(v);
        h.layOut();
        const std::size_t n = c.edges.empty() ? 0 : c.edges.size() - 1;
        ASSERT_EQ(h.entries().size(), n);
        for (std::size_t j = 0; j < n; ++j) {
            EXPECT_TRUE(sameBits(h.lowerEdge(j), c.edges[j]));
            EXPECT_TRUE(sameBits(h.upperEdge(j), c.edges[j + 1]));
            EXPECT_EQ(h.entries()[j].count, 0);
        }
    }
}

TEST(HistogramLayout, ProductAndSumAreRoundedSeparately) {
    // 0.1 + j * 0.7 / 50: a fused multiply-add would round once and differ in
    // the last bit for some j; the edges must match two roundings.
    const Histogram h = laidOut(0.1, 0.8, 50);
    const double width = (0.8 - 0.1) / 50;
    EXPECT_TRUE(sameBits(h.width(), width));
    for (int j = 0; j < 50; ++j) {
        volatile double product = static_cast<double>(j) * width;
        const auto k = static_cast<std::size_t>(j);
        EXPECT_TRUE(sameBits(h.lowerEdge(k), 0.1 + product));
        if (j > 0) {
            EXPECT_TRUE(sameBits(h.lowerEdge(k), h.upperEdge(k - 1)));
        }
    }
}

TEST(HistogramRange, FirstValueSetsBothEndsLaterOnesOnlyWidenAndNaNChangesNothing) {
    Histogram h(1e6, 4);
    h.widenTo(nan);
    EXPECT_EQ(h.low(), 1e6);
    EXPECT_EQ(h.high(), -1e6);
    h.widenTo(-12);
    EXPECT_EQ(h.low(), -12);
    EXPECT_EQ(h.high(), -12);
    h.widenTo(2);
    h.widenTo(-12);  // equal to an end: the tests are strict
    EXPECT_EQ(h.low(), -12);
    EXPECT_EQ(h.high(), 2);
}

TEST(HistogramLookup, RangesAreHalfOpen) {
    const Histogram h = laidOut(0, 2, 4);  // entries of 0.5
    struct Case {
        double value;
        std::ptrdiff_t entry;
    };
    const Case cases[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {1.99, 3}, {2, -1}, {-0.01, -1}, {nan, -1}, {inf, -1}};
    for (const Case& c : cases) EXPECT_EQ(h.entryFor(c.value), c.entry) << c.value;
    const Histogram flat = laidOut(1, 1, 4);  // zero width: every quotient is infinite or NaN
    EXPECT_EQ(flat.entryFor(1), -1);
    EXPECT_EQ(flat.entryFor(1.5), -1);
}

TEST(PeakSearch, LowestOfTheFullestEntriesWinsAndARepeatChangesNothing) {
    Histogram h = withCounts({1, 5, 2, 5, 0});
    h.findPeak();
    EXPECT_EQ(h.peakCount(), 5);
    EXPECT_EQ(h.peak(), 1.5);
    h.findPeak();
    EXPECT_EQ(h.peak(), 1.5);
    EXPECT_EQ(h.peakCount(), 5);
}

TEST(PeakSearch, EmptyHistogramKeepsNoPeakAndCountsBeyond32BitsAreHeldWhole) {
    Histogram empty = withCounts({0, 0, 0});
    empty.findPeak();
    EXPECT_EQ(empty.peak(), 0);
    EXPECT_EQ(empty.peakCount(), 0);

    Histogram big = withCounts({3, std::int64_t{5} << 32, 1});
    big.findPeak();
    EXPECT_EQ(big.peakCount(), std::int64_t{5} << 32);
    big.narrow(0.5);
    EXPECT_EQ(big.low(), 1);  // only entry 1 reaches half the peak
    EXPECT_EQ(big.high(), 2);
}

TEST(Narrowing, KeepsTheEntriesThatReachTheFraction) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;
        double fraction;
        double low, high;
    };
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
        Histogram h = withCounts(c.counts);
        h.findPeak();
        h.narrow(c.fraction);
        EXPECT_EQ(h.low(), c.low);
        EXPECT_EQ(h.high(), c.high);
        EXPECT_EQ(h.width(), 1);  // the layout stays until it is laid out anew
        EXPECT_EQ(h.lowerEdge(0), 0);
    }
}

TEST(Narrowing, TheNextLayoutSpreadsEveryEntryOverTheNarrowedRange) {
    Histogram h = withCounts({1, 5, 2, 5, 0});
    h.entry(1).weight = 0.5;
    h.entry(1).work = 3;
    h.findPeak();
    h.narrow(0.5);
    h.layOut();
    EXPECT_EQ(h.width(), 0.6);  // (4 - 1) / 5
    ASSERT_EQ(h.entries().size(), 5u);
    for (std::int32_t j = 0; j < 5; ++j) {
        const auto k = static_cast<std::size_t>(j);
        EXPECT_EQ(h.lowerEdge(k), 1 + j * h.width());
        EXPECT_EQ(h.upperEdge(k), 1 + (j + 1) * h.width());
        EXPECT_EQ(h.entries()[k].count, 0);
        EXPECT_EQ(h.entries()[k].weight + h.entries()[k].work, 0);
    }
    EXPECT_EQ(h.low(), 1);  // the range itself stays
    EXPECT_EQ(h.high(), 4);
    EXPECT_EQ(h.peakCount(), 0);
    EXPECT_EQ(h.peak(), 0);
}

}  // namespace
