#include "statistics/oneWayFriction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "binSets.h"

namespace {

using pulldist::OneWayBinFriction;
using pulldist::OneWayDirection;
using pulldist::OneWayEstimate;

OneWayEstimate edge(double meanWork, double pmfCumulant, std::int64_t sweeps = 4) {
    OneWayEstimate e;
    e.sweeps = sweeps;
    e.meanWork = meanWork;
    e.pmfCumulant = pmfCumulant;
    return e;
}

// Two bins of 0.5 from 0, kT 0.5, four resamples. The dissipation at an edge
// is <W> - PMF_cumulant: 0, 0.5 and 1 at the three edges; the pulls' steps
// move at 10 Å/ns in bin 0 and 20 in bin 1, so γ_0 = 0.5 / (10 · 0.5) = 0.1
// and γ_1 = 0.5 / (20 · 0.5) = 0.05. A resample's dissipation is its variance
// over 2kT: at edge 1 the variances 0.4, 0.5, 0.6, 0.5 give γ 0.08, 0.1,
// 0.12, 0.1, whose SD is 0.02 sqrt(2/3).
TEST(OneWayFriction, TheDissipationAcrossABinOverTheDistancePulledAtTheSpeed) {
    pulldist::BinSet set = testing_support::makeSet(0, 1, 2);
    set.bins[0].workSums.count = 2;
    set.bins[0].workSums.speed = 20;
    set.bins[1].workSums.count = 1;
    set.bins[1].workSums.speed = 20;
    OneWayDirection forward;
    forward.rows = {edge(0, 0), edge(3, 2.5), edge(5, 4)};
    forward.resampledVariances = {0, 0, 0, 0, 0.4, 0.5, 0.6, 0.5, 1, 1, 1, 1};
    const std::vector<OneWayBinFriction> f = pulldist::oneWayFrictionProfile(forward, true, set, 0.5, 4);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_DOUBLE_EQ(f[0].dissipatedWork, 0.5);
    EXPECT_DOUBLE_EQ(f[0].speed, 10);
    EXPECT_DOUBLE_EQ(f[0].friction, 0.1);
    EXPECT_NEAR(f[0].seFriction, 0.02 * std::sqrt(2.0 / 3), 1e-15);
    EXPECT_GT(f[0].frictionLow, 0.08);
    EXPECT_LT(f[0].frictionHigh, 0.12);
    EXPECT_DOUBLE_EQ(f[1].friction, 0.05);

    // Reverse pulls enter bin 1 at x_2 and leave bin 0 at x_0: the same works
    // read from the other end.
    OneWayDirection reverse;
    reverse.rows = {edge(5, 4), edge(3, 2.5), edge(0, 0)};
    reverse.resampledVariances = {1, 1, 1, 1, 0.4, 0.5, 0.6, 0.5, 0, 0, 0, 0};
    const std::vector<OneWayBinFriction> r = pulldist::oneWayFrictionProfile(reverse, false, set, 0.5, 4);
    EXPECT_DOUBLE_EQ(r[1].friction, 0.05);
    EXPECT_DOUBLE_EQ(r[0].friction, 0.1);
    EXPECT_NEAR(r[1].seFriction, 0.02 * std::sqrt(2.0 / 3) / 2, 1e-15);

    // An edge that no sweep reached has no dissipation, and so no friction.
    forward.rows[2].sweeps = 0;
    const std::vector<OneWayBinFriction> cut = pulldist::oneWayFrictionProfile(forward, true, set, 0.5, 4);
    EXPECT_TRUE(std::isnan(cut[1].friction));
    EXPECT_TRUE(std::isnan(cut[1].seFriction));
    EXPECT_DOUBLE_EQ(cut[0].friction, 0.1);
}

}  // namespace
