#include "statistics/nextRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using pulldist::BinFriction;
using pulldist::NextRun;
using pulldist::OneWayDirection;
using pulldist::OneWayEstimate;

BinFriction bin(double dissipated, double speed) {
    BinFriction b;
    b.dissipatedWork = dissipated;
    b.speed = speed;
    return b;
}

// Back and forth, kT 1: the largest error 0.2 at x = 2 over a target of 0.1
// asks for (0.2/0.1)^2 = 4 times the cycles at the same speed; a run that
// dissipated 1 kT in a bin, twice what PMF_wMean tolerates, is slowed to half
// the speed, where each cycle spreads half as much: 4 × 0.5 times the cycles.
TEST(NextRun, BackAndForthByHand) {
    const std::vector<double> errors = {0, 0.1, 0.2, 0.15}, edges = {0, 1, 2, 3};
    const NextRun p = pulldist::planBackAndForth(errors, edges, {bin(0.2, 100), bin(0.3, 100), bin(0.25, 100)}, 40,
                                                 1, 0.1);
    ASSERT_EQ(p.kind, NextRun::Kind::backAndForth);
    EXPECT_EQ(p.largestError, 0.2);
    EXPECT_EQ(p.atX, 2);
    EXPECT_EQ(p.plannedUnits, 160);
    EXPECT_EQ(p.plannedSpeed, 100);
    EXPECT_FALSE(p.slowed);
    const NextRun slow = pulldist::planBackAndForth(errors, edges, {bin(0.2, 100), bin(1.0, 100), bin(0.25, 100)},
                                                    40, 1, 0.1);
    EXPECT_TRUE(slow.slowed);
    EXPECT_EQ(slow.plannedSpeed, 50);
    EXPECT_EQ(slow.plannedUnits, 80);
    EXPECT_EQ(slow.plannedDissipationPerBin, 0.5);
    // Nothing to plan from: no error.
    EXPECT_EQ(pulldist::planBackAndForth({0, 0}, {0, 1}, {bin(0.2, 100)}, 40, 1, 0.1).kind, NextRun::Kind::none);
}

OneWayEstimate edge(double x, double meanWork, double pmf, double se, double skewness = 0, double sd = 1) {
    OneWayEstimate e;
    e.x = x;
    e.sweeps = 100;
    e.meanWork = meanWork;
    e.pmfCumulant = pmf;
    e.sePmfCumulant = se;
    e.skewness = skewness;
    e.sdWork = sd;
    return e;
}

// One way, kT 1, 100 pulls: the largest error 0.1 at the last edge, where the
// works dissipated W_d = 0.5 kT, over a target of 0.05: 4 times the pulls at
// the same speed. The exponential average keeps 10 effective pulls of 400
// while W_d <= ln(40)/2 over the range, ln(40)/4 per bin of two; at the run's
// 0.5 kT it needs 10 exp(1) pulls. A skewness well beyond its noise, whose
// third-order term 0.6 · 1 / 6 = 0.1 is twice the target, slows the pulls to
// sqrt(1/2) of the speed, where W_d and so SE^2 per pull fall.
TEST(NextRun, OneWayByHand) {
    OneWayDirection pulls;
    pulls.sweeps = 100;
    pulls.rows = {edge(0, 0, 0, 0), edge(1, 1.0, 0.8, 0.05), edge(2, 2.5, 2.0, 0.1)};
    const NextRun p = pulldist::planOneWay(pulls, true, 200, 1, 0.05);
    ASSERT_EQ(p.kind, NextRun::Kind::oneWay);
    EXPECT_EQ(p.largestError, 0.1);
    EXPECT_EQ(p.plannedUnits, 400);
    EXPECT_EQ(p.plannedSpeed, 200);
    EXPECT_DOUBLE_EQ(p.dissipationPerBin, 0.3);
    EXPECT_DOUBLE_EQ(p.dissipationOverRange, 0.5);
    EXPECT_DOUBLE_EQ(p.toleratedPerBin, std::log(40.0) / 4);
    EXPECT_EQ(p.exponentialPulls, std::ceil(10 * std::exp(1.0)));
    EXPECT_TRUE(std::isinf(p.cumulantToleratedPerBin));

    pulls.rows[2].skewness = 0.6;
    const NextRun slow = pulldist::planOneWay(pulls, true, 200, 1, 0.05);
    const double a = std::sqrt(0.5);
    EXPECT_TRUE(slow.slowed);
    EXPECT_DOUBLE_EQ(slow.plannedSpeed, 200 * a);
    EXPECT_EQ(slow.plannedUnits, std::ceil(100 * 4 * a * (1 + a * 0.5) / 1.5));
    EXPECT_DOUBLE_EQ(slow.cumulantToleratedPerBin, 0.3 * a);

    // Reverse pulls pass the edges from the last: the same rows read backwards.
    OneWayDirection back = pulls;
    back.rows = {edge(0, 2.5, 2.0, 0.1, 0.6), edge(1, 1.0, 0.8, 0.05), edge(2, 0, 0, 0)};
    EXPECT_EQ(pulldist::planOneWay(back, false, 200, 1, 0.05).plannedUnits, slow.plannedUnits);
}

}  // namespace
