#include "statistics/oneWayEstimates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "statistics/poissonWeights.h"
#include "statistics/resampling.h"

namespace {

using pulldist::OneWayEstimate;
using pulldist::OneWayWorks;

const double nan = std::numeric_limits<double>::quiet_NaN();

// The estimates at edge 0 of the given works, added in order, each with the
// same Poisson weights drawn from `seed` for `resamples` resamples.
OneWayEstimate estimateOf(const std::vector<double>& works, double kT, std::size_t resamples = 0,
                          std::uint64_t seed = 1) {
    OneWayWorks sums(1, kT, resamples);
    pulldist::Resampler r(seed);
    std::vector<double> weights(resamples);
    for (const double w : works) {
        for (double& k : weights) k = pulldist::poissonWeight(r);
        sums.startSweep(weights.data());
        sums.add(0, w);
    }
    return sums.estimates({0.0}).front();
}

// The same quantities computed directly, in two passes, in long double.
struct Direct {
    long double mean = 0, variance = 0, skewness = 0, exponential = 0, effective = 0;
};
Direct directOf(const std::vector<double>& works, double kT) {
    Direct d;
    const long double n = works.size();
    for (const double w : works) d.mean += w;
    d.mean /= n;
    long double m2 = 0, m3 = 0, boltzmann = 0, squares = 0;
    for (const double w : works) {
        m2 += (w - d.mean) * (w - d.mean);
        m3 += (w - d.mean) * (w - d.mean) * (w - d.mean);
        const long double b = std::exp(-static_cast<long double>(w) / kT);  // no shift: long double has the range
        boltzmann += b;
        squares += b * b;
    }
    d.variance = m2 / (n - 1);
    d.skewness = (m3 / n) / std::pow(m2 / n, 1.5L);
    d.exponential = -kT * std::log(boltzmann / n);
    d.effective = boltzmann * boltzmann / squares;
    return d;
}

// Every column against the direct computation: spreads of works near 0 and
// far from it (1000 kT, where exp(-W/kT) underflows a double without the
// shift), in rising and falling order (the shift moving down with each
// work, or staying).
TEST(OneWayEstimates, EveryColumnAgreesWithADirectComputation) {
    struct Case {
        std::vector<double> works;
        double kT;
    };
    const Case cases[] = {
        {{1.5, 2.0}, 1},
        {{0.3, -0.2, 1.1, 0.25, 2.5}, 0.6},
        {{2.5, 1.1, 0.25, -0.2, 0.3}, 0.6},
        {{1000, 1001, 999.5, 1003}, 1},
        {{-1003, -999.5, -1001, -1000}, 1},
        {{5, 5.001, 4.999, 5.0005, 4.9995, 5.002}, 0.001},
    };
    for (const Case& c : cases) {
        const OneWayEstimate e = estimateOf(c.works, c.kT);
        const Direct d = directOf(c.works, c.kT);
        const double scale = std::fabs(static_cast<double>(d.mean)) + 1;
        EXPECT_EQ(e.sweeps, static_cast<std::int64_t>(c.works.size()));
        EXPECT_NEAR(e.meanWork, d.mean, 1e-13 * scale);
        EXPECT_NEAR(e.sdWork, std::sqrt(d.variance), 1e-12 * scale);
        EXPECT_NEAR(e.skewness, d.skewness, 1e-9);
        EXPECT_NEAR(e.pmfCumulant, d.mean - d.variance / (2 * c.kT), 1e-11 * scale);
        EXPECT_NEAR(e.pmfExponential, d.exponential, 1e-12 * scale) << c.works.front();
        EXPECT_NEAR(e.effectivePulls, d.effective, 1e-12 * static_cast<double>(d.effective));
        // No resamples were asked for: no errors.
        EXPECT_TRUE(std::isnan(e.sePmfCumulant));
        EXPECT_TRUE(std::isnan(e.sePmfExponential));
    }
}

// What a few sweeps or no temperature cannot give is NaN, never a number.
TEST(OneWayEstimates, WhatTheSweepsCannotGiveIsNaN) {
    const OneWayEstimate none = estimateOf({}, 1, 20);
    EXPECT_EQ(none.sweeps, 0);
    for (const double v : {none.meanWork, none.sdWork, none.pmfCumulant, none.pmfExponential, none.effectivePulls,
                           none.sePmfCumulant, none.sePmfExponential}) {
        EXPECT_TRUE(std::isnan(v));
    }
    const OneWayEstimate one = estimateOf({2.5}, 1, 20);
    EXPECT_EQ(one.meanWork, 2.5);
    EXPECT_EQ(one.pmfExponential, 2.5);
    EXPECT_EQ(one.effectivePulls, 1);
    for (const double v : {one.sdWork, one.pmfCumulant, one.sePmfCumulant, one.sePmfExponential, one.skewness}) {
        EXPECT_TRUE(std::isnan(v));
    }
    // Without kT the works are summed, the estimates are not, and nothing is
    // resampled.
    OneWayWorks cold(1, 0, 200);
    EXPECT_EQ(cold.resamples(), 0u);
    for (const double w : {1.0, 2.0}) {
        cold.startSweep(nullptr);
        cold.add(0, w);
    }
    const OneWayEstimate e = cold.estimates({3.0}).front();
    EXPECT_EQ(e.x, 3.0);
    EXPECT_EQ(e.meanWork, 1.5);
    EXPECT_DOUBLE_EQ(e.sdWork, std::sqrt(0.5));
    for (const double v : {e.pmfCumulant, e.pmfExponential, e.effectivePulls, e.sePmfCumulant, e.sePmfExponential}) {
        EXPECT_TRUE(std::isnan(v));
    }
    // Identical works: no spread, no skewness, errors of 0.
    const OneWayEstimate same = estimateOf({0, 0, 0}, 1, 50);
    EXPECT_EQ(same.sdWork, 0);
    EXPECT_TRUE(std::isnan(same.skewness));
    EXPECT_EQ(same.pmfCumulant, 0);
    EXPECT_EQ(same.pmfExponential, 0);
    EXPECT_EQ(same.sePmfCumulant, 0);
    EXPECT_EQ(same.sePmfExponential, 0);
}

// Gaussian works of standard deviation s: the bootstrap errors agree with
// what theory gives for n sweeps, sqrt(s²/n + s⁴/(2 n kT²)) for the cumulant
// estimate and kT sqrt((exp(s²/kT²) - 1)/n) for the exponential average (to
// first order). A bootstrap that ignored the weights would give errors of 0.
TEST(OneWayEstimates, BootstrapErrorsAgreeWithTheoryForGaussianWorks) {
    const double kT = 1, s = 0.3;
    const std::size_t n = 1600;
    pulldist::Resampler draws(99);
    std::vector<double> works;
    while (works.size() < n) {
        const double u = (static_cast<double>(draws.next() >> 11) + 0.5) * 0x1p-53;
        const double v = (static_cast<double>(draws.next() >> 11) + 0.5) * 0x1p-53;
        works.push_back(2 + s * std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v));
    }
    const OneWayEstimate e = estimateOf(works, kT, 400, 7);
    const double N = static_cast<double>(n);
    const double cumulantError = std::sqrt(s * s / N + s * s * s * s / (2 * N * kT * kT));
    const double exponentialError = kT * std::sqrt((std::exp(s * s / (kT * kT)) - 1) / N);
    EXPECT_NEAR(e.sePmfCumulant / cumulantError, 1, 0.12) << e.sePmfCumulant << " against " << cumulantError;
    EXPECT_NEAR(e.sePmfExponential / exponentialError, 1, 0.12) << e.sePmfExponential << " against "
                                                                << exponentialError;
    // Another seed draws other resamples: other errors, as close.
    const OneWayEstimate other = estimateOf(works, kT, 400, 8);
    EXPECT_NE(other.sePmfCumulant, e.sePmfCumulant);
    EXPECT_NEAR(other.sePmfCumulant / cumulantError, 1, 0.12);
    // The estimates themselves do not depend on the resamples.
    EXPECT_EQ(other.pmfCumulant, e.pmfCumulant);
    EXPECT_EQ(other.pmfExponential, e.pmfExponential);
}

// The sums of each edge are its own.
TEST(OneWayEstimates, EachEdgeKeepsItsOwnSums) {
    OneWayWorks sums(3, 1, 0);
    sums.startSweep(nullptr);
    sums.add(0, 0);
    sums.add(2, 4);
    sums.startSweep(nullptr);
    sums.add(2, 6);
    const std::vector<OneWayEstimate> rows = sums.estimates({1, 2, 3});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].sweeps, 1);
    EXPECT_EQ(rows[1].sweeps, 0);
    EXPECT_TRUE(std::isnan(rows[1].meanWork));
    EXPECT_EQ(rows[2].sweeps, 2);
    EXPECT_EQ(rows[2].meanWork, 5);
    EXPECT_EQ(rows[2].x, 3);
}

}  // namespace

namespace {

std::vector<double> gaussianWorks(std::size_t n, double mean, double s, std::uint64_t seed) {
    pulldist::Resampler draws(seed);
    std::vector<double> works;
    while (works.size() < n) {
        const double u = (static_cast<double>(draws.next() >> 11) + 0.5) * 0x1p-53;
        const double v = (static_cast<double>(draws.next() >> 11) + 0.5) * 0x1p-53;
        works.push_back(mean + s * std::sqrt(-2 * std::log(u)) * std::cos(2 * M_PI * v));
    }
    return works;
}

// Works spread over 2.5 kT: the bootstrap over 200 pulls sees none of the
// rare small works that decide the average and gives too small an error; the
// error is that of Gaussian works of the sample's spread,
// kT sqrt((exp(SD^2/kT^2) - 1) / n). Where the bootstrap is the larger, it stays.
TEST(OneWayEstimates, TheExponentialErrorIsFlooredAtThatOfGaussianWorks) {
    const double kT = 0.6;
    const OneWayEstimate wide = estimateOf(gaussianWorks(200, 3, 2.5 * kT, 5), kT, 200, 3);
    const double floor = kT * std::sqrt(std::expm1(wide.sdWork * wide.sdWork / (kT * kT)) / 200);
    EXPECT_EQ(pulldist::exponentialErrorFloor(wide.sdWork, 200, kT), floor);
    EXPECT_EQ(wide.sePmfExponential, floor);
    EXPECT_GT(floor, 3 * kT * std::sqrt(1.0 / 200)) << "the floor is far above a plain error of the mean";
    // Works of two kinds where the bootstrap sees more than a Gaussian of
    // their spread would give: a few pulls far below the rest.
    std::vector<double> twoKinds(100, 1.0);
    for (std::size_t k = 0; k < twoKinds.size(); k += 20) twoKinds[k] = -1.0;
    const OneWayEstimate lopsided = estimateOf(twoKinds, kT, 400, 3);
    EXPECT_GT(lopsided.sePmfExponential, pulldist::exponentialErrorFloor(lopsided.sdWork, 100, kT));
}

// Relative to a reference edge, each estimate and each resample's is less its
// own there: sweeps whose works from their start reach the reference edge
// scattered by 1.5 kT and then all add 0.7 give 0.7 with no error at all,
// which the scatter before the reference edge would otherwise dominate.
TEST(OneWayEstimates, EstimatesRelativeToAReferenceEdgeResampleTheSameSweeps) {
    const double kT = 1;
    OneWayWorks sums(2, kT, 50, false, 0);
    pulldist::Resampler r(4);
    std::vector<double> weights(50);
    for (const double start : gaussianWorks(100, 0, 1.5, 9)) {
        for (double& k : weights) k = pulldist::poissonWeight(r);
        sums.startSweep(weights.data());
        sums.add(0, start, 0);
        sums.add(1, start + 0.7, 0.7);
    }
    const std::vector<OneWayEstimate> rows = sums.estimates({0, 1});
    EXPECT_EQ(rows[0].pmfExponential, 0);
    EXPECT_EQ(rows[0].pmfCumulant, 0);
    EXPECT_EQ(rows[0].sePmfExponential, 0);
    EXPECT_NEAR(rows[1].pmfExponential, 0.7, 1e-12);
    EXPECT_NEAR(rows[1].pmfCumulant, 0.7, 1e-12);
    EXPECT_LT(rows[1].sePmfCumulant, 1e-12);
    EXPECT_LT(rows[1].sePmfExponential, 1e-12);
    EXPECT_EQ(rows[1].meanWork, 0.7);
    EXPECT_EQ(rows[1].sdWork, 0);
    // Without the reference the same works give their own scatter.
    OneWayWorks plain(2, kT, 50);
    pulldist::Resampler again(4);
    for (const double start : gaussianWorks(100, 0, 1.5, 9)) {
        for (double& k : weights) k = pulldist::poissonWeight(again);
        plain.startSweep(weights.data());
        plain.add(1, start + 0.7);
    }
    EXPECT_GT(plain.estimates({0, 1})[1].sePmfCumulant, 0.1);
}

}  // namespace
