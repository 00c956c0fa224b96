#include "statistics/pulledCoordinateEstimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "binSets.h"
#include "statistics/bennettRatio.h"
#include "statistics/springOverlap.h"
#include "statistics/sweepCuts.h"
#include "statistics/sweepWorks.h"

namespace {

using namespace pulldist;

constexpr std::uint32_t forwardFlag = 1u << 26;

// The mean of exp(-κ (z - λ)^2) over the rectangle by a plain midpoint sum on
// a fine grid, the reference of the quadrature.
double bruteOverlap(double l0, double l1, double z0, double z1, double kappa) {
    const int n = 1200;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double l = l0 + (i + 0.5) * (l1 - l0) / n;
        for (int j = 0; j < n; ++j) {
            const double z = z0 + (j + 0.5) * (z1 - z0) / n;
            sum += std::exp(-kappa * (z - l) * (z - l));
        }
    }
    return sum / (static_cast<double>(n) * n);
}

// Bins far narrower than the spring and as wide, against a fine sum; bins far
// wider, by hand: over one unit bin the mean is the integral of (1 - |u|)
// exp(-κ u^2), sqrt(π/κ) - 1/κ for a stiff spring, and over two neighbours
// that of u exp(-κ u^2), 1/(2κ); for a spring far softer than the bins,
// 1 - κ <(z - λ)^2> = 1 - κ/6. The ends given the other way round change nothing.
TEST(PulledCoordinate, TheSpringsOverlapOfASliceAndABin) {
    struct Case {
        double l0, l1, z0, z1, kappa, expected;
    };
    const double kappa = 400;
    const Case cases[] = {{0, 0.2, 0, 0.2, 0.5, bruteOverlap(0, 0.2, 0, 0.2, 0.5)},
                          {0, 0.2, 0.2, 0.4, 10, bruteOverlap(0, 0.2, 0.2, 0.4, 10)},
                          {0, 0.2, 0.6, 0.8, 50, bruteOverlap(0, 0.2, 0.6, 0.8, 50)},
                          {0.2, 0, 0.4, 0.2, 10, bruteOverlap(0, 0.2, 0.2, 0.4, 10)},
                          {0, 1, 0, 1, kappa, std::sqrt(M_PI / kappa) - 1 / kappa},
                          {0, 1, 1, 2, kappa, 1 / (2 * kappa)},
                          {0, 1, 0, 1, 1e-6, 1 - 1e-6 / 6}};
    for (const Case& c : cases) {
        EXPECT_NEAR(springOverlap(c.l0, c.l1, c.z0, c.z1, c.kappa), c.expected, 1e-5 * c.expected)
            << c.l0 << " " << c.z0 << " " << c.kappa;
    }
    // Where the Gaussian has fallen below every double the overlap is 0, not noise.
    EXPECT_EQ(springOverlap(0, 0.1, 5, 5.1, 100), 0);
}

// z = λ - f/K at the step's midpoint, f its work over its length.
TEST(PulledCoordinate, TheCoordinateOfAStep) {
    EXPECT_DOUBLE_EQ(pulledCoordinate(1, 1.5, 2, 8), 1.25 - 4.0 / 8);
    EXPECT_DOUBLE_EQ(pulledCoordinate(1.5, 1, -2, 8), 1.25 - 4.0 / 8);  // the same force, pulled back
    EXPECT_TRUE(std::isnan(pulledCoordinate(1, 1, 0, 8)));
}

// One work each way: the root is their half difference, (a - b) / 2,
// whatever the cells (each direction's first work lies at the low end of its
// cell). Gaussian works that obey Crooks's relation give ΔF back; a work far
// from the others widens the cells without losing any count.
TEST(PulledCoordinate, BennettsRatioOverBinnedWorks) {
    WorkCells f(3.2, 0), r(3.2, 0);
    f.add(1.0, nullptr);
    r.add(-0.2, nullptr);
    EXPECT_NEAR(bennettFreeEnergy(f, r, 0, 3.2), 0.6, 1e-8);

    std::mt19937_64 generator(5);
    const double kT = 1, dF = 2, sd = 1.5;  // Crooks: forward mean dF + sd^2/2kT, reverse -dF + sd^2/2kT
    std::normal_distribution<double> forwardWork(dF + sd * sd / 2, sd), reverseWork(-dF + sd * sd / 2, sd);
    WorkCells gf(kT, 1), gr(kT, 1);
    const double weight = 2;  // every work twice in the resample: the same root
    for (int i = 0; i < 20000; ++i) {
        gf.add(forwardWork(generator), &weight);
        gr.add(reverseWork(generator), &weight);
    }
    EXPECT_NEAR(bennettFreeEnergy(gf, gr, 0, kT), dF, 0.03);
    EXPECT_NEAR(bennettFreeEnergy(gf, gr, 1, kT), bennettFreeEnergy(gf, gr, 0, kT), 1e-9);
    EXPECT_EQ(gf.total(0), 20000);
    gf.add(1e4, &weight);  // far beyond 1024 cells of kT/32
    EXPECT_EQ(gf.total(0), 20001);
    EXPECT_EQ(gf.total(1), 40002);

    WorkCells none(kT, 0);
    EXPECT_TRUE(std::isnan(bennettFreeEnergy(gf, none, 0, kT)));
}

struct Line {
    double X1, X2, work;
};

std::vector<CountRecord> recordsOf(const std::vector<Line>& lines) {
    std::vector<CountRecord> records;
    for (const Line& l : lines) {
        CountRecord r{};
        r.X1 = l.X1;
        r.X2 = l.X2;
        r.work = l.work;
        r.bin = 0;
        r.tag = l.X2 - l.X1 >= 0 ? forwardFlag : 0;
        records.push_back(r);
    }
    return records;
}

void show(CountedStepObserver& o, const std::vector<std::vector<Line>>& files) {
    for (std::size_t f = 0; f < files.size(); ++f) {
        o.startFile(f);
        const std::vector<CountRecord> records = recordsOf(files[f]);
        o.counted(CountedSteps{records.data(), records.size(), forwardFlag});
    }
}

// A step of the fixture as the formula sees it.
struct Sample {
    int sweep;
    bool forward;
    std::size_t slice;
    double z, work;  // work at the midpoint, since the sweep's first edge
};

// Two bins of 1 from 0, kT 1, K 2: each line of half a bin has z = midpoint
// - work (f = work / 0.5, f / K = work). Three forward sweeps from x = 0 and
// two reverse ones from x = 2, each a file of its own.
struct Fixture {
    static constexpr double kT = 1, K = 2;
    BinSet bins = testing_support::makeSet(0, 2, 2);
    std::vector<std::vector<Line>> files = {
        {{0, 0.5, 0.1}, {0.5, 1, -0.2}, {1, 1.5, 0.3}, {1.5, 2, 0.1}},
        {{0, 0.5, 0.2}, {0.5, 1, 0.1}, {1, 1.5, -0.1}, {1.5, 2, 0.2}},
        {{0, 0.5, -0.1}, {0.5, 1, 0.3}, {1, 1.5, 0.2}, {1.5, 2, 0.05}},
        {{2, 1.5, -0.1}, {1.5, 1, 0.2}, {1, 0.5, -0.3}, {0.5, 0, 0.1}},
        {{2, 1.5, 0.1}, {1.5, 1, -0.1}, {1, 0.5, 0.2}, {0.5, 0, -0.2}},
    };

    std::vector<Sample> samples() const {
        std::vector<Sample> out;
        for (std::size_t f = 0; f < files.size(); ++f) {
            double work = 0;
            for (const Line& l : files[f]) {
                const double mid = (l.X1 + l.X2) / 2;
                out.push_back({static_cast<int>(f), l.X2 > l.X1, static_cast<std::size_t>(mid), mid - l.work / (l.X2 - l.X1) / K,
                               work + l.work / 2});
                work += l.work;
            }
        }
        return out;
    }
};

double overlap(std::size_t s, std::size_t j) {
    return springOverlap(static_cast<double>(s), static_cast<double>(s) + 1, static_cast<double>(j),
                         static_cast<double>(j) + 1, Fixture::K / (2 * Fixture::kT));
}

// Hummer and Szabo's estimate with the slices' weights 1 / (sweeps ×
// mean exp(-W/kT)) over their steps, by hand from the samples:
//   G_j = -kT ln( sum_s C_s sum_(steps of s in bin j) exp(-W/kT)
//                 / sum_s C_s M_s overlap(s, j) ),
// relative to the first bin.
std::vector<double> oneWayByHand(const std::vector<Sample>& all, bool forward) {
    double terms[2] = {0, 0}, spring[2] = {0, 0};
    for (std::size_t s = 0; s < 2; ++s) {
        double boltzmann = 0, steps = 0;
        std::vector<int> sweeps;
        for (const Sample& x : all) {
            if (x.forward != forward || x.slice != s) continue;
            boltzmann += std::exp(-x.work / Fixture::kT);
            steps += 1;
            if (std::find(sweeps.begin(), sweeps.end(), x.sweep) == sweeps.end()) sweeps.push_back(x.sweep);
        }
        const double C = 1 / (static_cast<double>(sweeps.size()) * boltzmann / steps);
        for (const Sample& x : all) {
            if (x.forward != forward || x.slice != s) continue;
            const int j = static_cast<int>(std::floor(x.z));
            if (j >= 0 && j < 2) terms[j] += C * std::exp(-x.work / Fixture::kT);
        }
        for (std::size_t j = 0; j < 2; ++j) spring[j] += C * steps * overlap(s, j);
    }
    const double g0 = -Fixture::kT * std::log(terms[0] / spring[0]);
    const double g1 = -Fixture::kT * std::log(terms[1] / spring[1]);
    return {0, g1 - g0};
}

PulledCoordinateResult estimated(const Fixture& fx, std::size_t resamples = 0) {
    const PulledGrid grid(fx.bins, std::nan(""), Fixture::kT, Fixture::K);
    PulledSlices slices(fx.bins, grid, resamples, 3);
    show(slices, fx.files);
    const SliceWeights weights = slices.weights();
    PulledCoordinateSums sums(fx.bins, grid, weights, resamples, 3);
    show(sums, fx.files);
    sums.finish();
    return pulledCoordinateOf(grid, weights, sums);
}

TEST(PulledCoordinate, EachDirectionsEstimateIsHummerSzabosByHand) {
    const Fixture fx;
    const PulledCoordinateResult r = estimated(fx);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].z, 0.5);
    EXPECT_EQ(r.rows[1].z, 1.5);
    EXPECT_EQ(r.sweeps[0], 3);
    EXPECT_EQ(r.sweeps[1], 2);
    for (const bool forward : {true, false}) {
        const std::vector<double> g = oneWayByHand(fx.samples(), forward);
        const int e = forward ? 0 : 1;
        EXPECT_EQ(r.rows[0].pmf[e], 0) << forward;
        EXPECT_NEAR(r.rows[1].pmf[e], g[1], 1e-12) << forward;
    }
    // Every step of the five sweeps has its z in one of the two bins.
    EXPECT_EQ(r.rows[0].samples + r.rows[1].samples, 20);
}

// Minh and Adib's estimate by hand: the whole sweeps of both directions, each
// forward one weighed 1 / (n_F + n_R exp(-(W_F - ΔF)/kT)), each reverse one
// as its time reversal, with the terms exp(-(W_R - W)/kT) and the weight
// 1 / (n_F + n_R exp((W_R + ΔF)/kT)); ΔF by Bennett's ratio over the same
// (binned) works, the slices' weights 1 / the effective-pulls-weighted mean of
// the two directions' Boltzmann factors, relative to the first edge.
TEST(PulledCoordinate, TheBidirectionalEstimateIsMinhAdibsByHand) {
    const Fixture fx;
    const std::vector<Sample> all = fx.samples();
    const double kT = Fixture::kT;
    // Each sweep's total work over the range.
    std::vector<double> total(fx.files.size(), 0);
    WorkCells forwardWorks(kT, 0), reverseWorks(kT, 0);
    for (std::size_t f = 0; f < fx.files.size(); ++f) {
        for (const Line& l : fx.files[f]) total[f] += l.work;
        (f < 3 ? forwardWorks : reverseWorks).add(total[f], nullptr);
    }
    const double dF = bennettFreeEnergy(forwardWorks, reverseWorks, 0, kT);
    const double nF = 3, nR = 2;
    // The slices' weights.
    double logMean[2];
    for (std::size_t s = 0; s < 2; ++s) {
        double weighted = 0, effective = 0;
        for (const bool forward : {true, false}) {
            double b = 0, b2 = 0, steps = 0;
            for (const Sample& x : all) {
                if (x.forward != forward || x.slice != s) continue;
                const double e = std::exp(-x.work / kT);
                b += e;
                b2 += e * e;
                steps += 1;
            }
            const double n = b * b / b2;
            weighted += n * (b / steps) * (forward ? 1 : std::exp(-dF / kT));
            effective += n;
        }
        logMean[s] = std::log(weighted / effective);
    }
    double terms[2] = {0, 0}, spring[2] = {0, 0};
    for (const Sample& x : all) {
        const double W = total[static_cast<std::size_t>(x.sweep)];
        const double a = x.forward ? 1 / (nF + nR * std::exp(-(W - dF) / kT)) : 1 / (nF + nR * std::exp((W + dF) / kT));
        const double pathWork = x.forward ? x.work : -(W - x.work);  // the forward path's work up to the step
        const int j = static_cast<int>(std::floor(x.z));
        terms[j] += std::exp(-logMean[x.slice] - pathWork / kT) * a;
        for (std::size_t b = 0; b < 2; ++b) spring[b] += std::exp(-logMean[x.slice]) * a * overlap(x.slice, b);
    }
    const double expected = -kT * std::log(terms[1] / spring[1]) + kT * std::log(terms[0] / spring[0]);
    const PulledCoordinateResult r = estimated(fx);
    EXPECT_TRUE(r.available[2]);
    EXPECT_EQ(r.sweeps[2], 5);
    EXPECT_EQ(r.supported, 2);
    EXPECT_NEAR(r.rows[1].pmf[2], expected, 1e-12);
}

// The bootstrap: an error of 0 at the first bin, a spread elsewhere, the
// same to the bit from the same seed; a direction without sweeps is NaN.
TEST(PulledCoordinate, ResamplesOfWholeSweepsGiveTheErrors) {
    Fixture fx;
    const PulledCoordinateResult a = estimated(fx, 50), b = estimated(fx, 50);
    EXPECT_EQ(a.rows[0].se[0], 0);
    EXPECT_GT(a.rows[1].se[0], 0);
    EXPECT_EQ(a.rows[1].se[2], b.rows[1].se[2]);
    EXPECT_EQ(a.rows[1].pmf[2], estimated(fx).rows[1].pmf[2]);  // the resamples change no estimate
    fx.files.resize(3);  // forward sweeps alone
    const PulledCoordinateResult f = estimated(fx, 50);
    EXPECT_EQ(f.supported, 0);
    EXPECT_TRUE(std::isnan(f.rows[1].pmf[1]));
    EXPECT_TRUE(std::isnan(f.rows[1].pmf[2]));
    EXPECT_TRUE(std::isnan(f.rows[1].se[2]));
}

}  // namespace

namespace {

// The sweeps the pulled coordinate follows are those of the one-way
// estimates: on lines that turn, jump back to a start, start inside the
// range, hold a line of zero length and one that is not finite, both cut the
// same sweeps from the first edge and leave out the same started inside.
class Counting final : public pulldist::SweepClient {
public:
    void sweepBegins(bool forward) override { ++(forward ? forwardSweeps : reverseSweeps); }
    void sweepLine(const pulldist::SweepLine&) override {}
    void sweepCrossedRange(double) override { ++crossed; }
    void sweepEnds() override {}
    int forwardSweeps = 0, reverseSweeps = 0, crossed = 0;
};

TEST(PulledCoordinate, ItsSweepsAreThoseOfTheOneWayEstimates) {
    const pulldist::BinSet bins = testing_support::makeSet(0, 2, 2);
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<Line>> files = {
        {{0, 1, 1}, {1, 2, 1}, {2, 1, -1}, {1, 0, -1},       // there and back: one forward, one reverse
         {0, 1, 1}, {1, 1, 0}, {1, 2, 1},                    // a line of zero length goes on
         {0.2, 1, 1}, {1, 2, 1},                             // a jump back: a new sweep, started inside
         {0, 1, inf}, {0, 0.5, 1}, {0.5, 2, 1}},             // not finite: the sweep ends; a jump back to 0
        {{1.5, 2, 1}, {2, 0, -2}},                          // a file that begins inside the range
    };
    pulldist::SweepWorks works(bins, 0, 0, 1);
    Counting counting;
    pulldist::SweepFollower follower(bins, std::nan(""), counting);
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::vector<CountRecord> records = recordsOf(files[f]);
        const CountedSteps steps{records.data(), records.size(), forwardFlag};
        works.startFile(f);
        works.counted(steps);
        follower.startFile(f);
        follower.counted(steps);
    }
    follower.finish();
    const pulldist::OneWayResult r = works.result();
    EXPECT_EQ(counting.forwardSweeps, r.forward.sweeps);
    EXPECT_EQ(counting.reverseSweeps, r.reverse.sweeps);
    EXPECT_EQ(follower.startedInside(true), r.forward.startedInside);
    EXPECT_EQ(follower.startedInside(false), r.reverse.startedInside);
    EXPECT_EQ(counting.forwardSweeps, 3);
    EXPECT_EQ(counting.reverseSweeps, 2);
    EXPECT_EQ(counting.crossed, 5);
}

}  // namespace
