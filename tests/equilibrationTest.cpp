#include "statistics/equilibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "statistics/cycleSeries.h"

namespace {

using namespace pulldist;

constexpr std::uint32_t forwardFlag = 1, notFiniteFlag = 2;

RangeRecord forwardStep(std::int32_t place, double scaledWork) {
    return RangeRecord{1.0, scaledWork, place, forwardFlag};
}
RangeRecord reverseStep(std::int32_t place, double scaledWork) {
    return RangeRecord{-1.0, scaledWork, place, 0};
}

void show(CycleContributions& c, const std::vector<RangeRecord>& records) {
    c.ranged(RangedSteps{records.data(), records.size(), forwardFlag, notFiniteFlag});
}

// g = 1 + 2 sum (1 - t/n) C(t), worked out by hand: for 0 0 0 0 1 1 1 1 the
// deviations are -1/2 four times, then +1/2; C(1) = 5/7, C(2) = 1/3,
// C(3) = -1/5 (kept: the lag is not beyond 3), C(4) = -1 stops the sum:
// g = 1 + 2 (5/7 · 7/8 + 1/3 · 6/8 - 1/5 · 5/8) = 2.5. Alternating values
// are anticorrelated, g below 1 is raised to 1, and values that do not vary
// have no correlation to measure.
TEST(Equilibration, StatisticalInefficiencyByHand) {
    EXPECT_NEAR(statisticalInefficiency({0, 0, 0, 0, 1, 1, 1, 1}), 2.5, 1e-12);
    EXPECT_EQ(statisticalInefficiency({0, 1, 0, 1, 0, 1, 0, 1}), 1);
    EXPECT_EQ(statisticalInefficiency({3, 3, 3, 3}), 1);
    EXPECT_EQ(statisticalInefficiency({7}), 1);
}

// Per cycle: the sum over the bins it crossed both ways of half the
// difference of its own mean forward and reverse scaled works; a cycle that
// crossed fewer bins both ways is a gap. Two bins, places 0 and 1 forward,
// 2 and 3 reverse; a step of zero length that a counting pass files forward
// begins the third cycle, and a value that is not finite counts nowhere.
TEST(Equilibration, EachCycleGivesItsOwnPmfOverTheRange) {
    CycleContributions c(2, 1);
    c.startFile(0);
    RangeRecord notFinite = forwardStep(0, 1e300);
    notFinite.tag |= notFiniteFlag;
    show(c, {forwardStep(0, 2), forwardStep(0, 4), notFinite, forwardStep(1, 6), reverseStep(3, -2),
             reverseStep(2, -1), reverseStep(2, -3),
             // (3 - -2) / 2 + (6 - -2) / 2 = 6.5 over 2 bins; then a cycle over bin 0 alone
             forwardStep(0, 1), reverseStep(2, -1),
             // begun by a zero-length step (velocity 0, filed forward by a counting pass)
             RangeRecord{0.0, 0.0, -1, forwardFlag}, forwardStep(0, 2), forwardStep(1, 2), reverseStep(3, 0),
             reverseStep(2, 0)});
    const CycleSeries s = c.series();
    ASSERT_EQ(s.inputs.size(), 1u);
    const std::vector<CycleValue>& v = s.inputs[0];
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(s.wholeBins, 2);
    EXPECT_EQ(v[0].contribution, 6.5);
    EXPECT_EQ(v[0].bins, 2);
    EXPECT_EQ(v[1].contribution, 1);
    EXPECT_FALSE(s.isWhole(v[1]));
    EXPECT_EQ(v[2].contribution, 2);
    EXPECT_TRUE(s.isWhole(v[2]));
}

// The series of `cycles` cycles of one input over one bin, cycle c
// contributing c, with room for 4 values: 4 a input at least.
CycleSeries seriesOfCycles(int cycles) {
    CycleContributions c(1, 1, 2);
    c.startFile(0);
    for (int cycle = 1; cycle <= cycles; ++cycle) show(c, {forwardStep(0, 2.0 * cycle), reverseStep(1, 0)});
    return c.series();
}

// Beyond the values it may hold, neighbours merge in pairs into the mean of
// their whole cycles, and every value from then on stands for twice as many.
TEST(Equilibration, LongSeriesMergeNeighbours) {
    const CycleSeries s = seriesOfCycles(6);
    EXPECT_EQ(s.cyclesPerValue, 2);
    ASSERT_EQ(s.inputs[0].size(), 3u);
    // The pairs (1, 2), (3, 4), (5, 6).
    EXPECT_EQ(s.inputs[0][0].contribution, 1.5);
    EXPECT_EQ(s.inputs[0][1].contribution, 3.5);
    EXPECT_EQ(s.inputs[0][2].contribution, 5.5);
    EXPECT_EQ(s.inputs[0][2].cycles, 2);

    // Twenty cycles, room for four values: merged at the 5th, 9th and 17th
    // cycle, so that each value stands for eight cycles, the means of 1-8,
    // 9-16, and the last four, 17-20.
    const CycleSeries m = seriesOfCycles(20);
    EXPECT_EQ(m.cyclesPerValue, 8);
    ASSERT_EQ(m.inputs[0].size(), 3u);
    EXPECT_EQ(m.inputs[0][0].contribution, 4.5);
    EXPECT_EQ(m.inputs[0][1].contribution, 12.5);
    EXPECT_EQ(m.inputs[0][2].contribution, 18.5);
    EXPECT_EQ(m.inputs[0][1].cycles, 8);
    EXPECT_EQ(m.inputs[0][2].cycles, 4);
}

CycleSeries seriesOf(const std::vector<std::vector<double>>& inputs) {
    CycleSeries s;
    s.wholeBins = 1;
    for (const std::vector<double>& values : inputs) {
        s.inputs.emplace_back();
        for (const double v : values) s.inputs.back().push_back(CycleValue{v, 1, 1});
    }
    return s;
}

// Four cycles far from the rest, then sixteen that alternate (g = 1 alone):
// the run of far values is correlated, and leaving out the first three keeps
// 17 cycles whose g is 1 (the fourth, alone, is correlated with nothing and
// the rule keeps it: a single value never raises g); more than any other
// choice. A series without such a start loses nothing; too few cycles are not
// judged.
TEST(Equilibration, LeavesOutTheStartThatMaximisesTheIndependentCycles) {
    std::vector<double> settled;
    for (int k = 0; k < 16; ++k) settled.push_back(k % 2);
    std::vector<double> started = {10, 10, 10, 10};
    started.insert(started.end(), settled.begin(), settled.end());

    const Equilibration e = equilibrationOf(seriesOf({started}));
    EXPECT_TRUE(e.judged);
    EXPECT_EQ(e.skip, 3);
    EXPECT_EQ(e.inefficiency, 1);
    EXPECT_EQ(e.effectiveCycles, 17);
    EXPECT_EQ(e.wholeCycles, 20);

    const Equilibration none = equilibrationOf(seriesOf({settled}));
    EXPECT_EQ(none.skip, 0);
    EXPECT_EQ(none.effectiveCycles, 16);

    // The same number of every input, the independent cycles of all added.
    const Equilibration both = equilibrationOf(seriesOf({started, started}));
    EXPECT_EQ(both.skip, 3);
    EXPECT_EQ(both.effectiveCycles, 34);

    const Equilibration few = equilibrationOf(seriesOf({{1, 2, 3}}));
    EXPECT_FALSE(few.judged);
    EXPECT_EQ(few.skip, 0);
    EXPECT_TRUE(std::isnan(few.inefficiency));
}

}  // namespace
