#include "statistics/sweepWorks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "binSets.h"

namespace {

using pulldist::CountRecord;
using pulldist::OneWayEstimate;
using pulldist::OneWayResult;

constexpr std::uint32_t forwardFlag = 1u << 26;
const double inf = std::numeric_limits<double>::infinity();

struct Line {
    double X1, X2, work;
};

// The records of the lines of one file, filed forward where the step points
// the way the bins of `width` grow (a step of zero length forward, as the
// counting passes file it); every step is said to lie in a bin.
std::vector<CountRecord> recordsOf(const std::vector<Line>& lines, double width) {
    std::vector<CountRecord> records;
    for (const Line& l : lines) {
        CountRecord r;
        r.X1 = l.X1;
        r.X2 = l.X2;
        r.work = l.work;
        r.weight = r.scaledWork = r.speed = 0;
        r.bin = 0;
        r.velocityEntry = r.workEntry = CountRecord::notCounted;
        r.tag = width * (l.X2 - l.X1) >= 0 ? forwardFlag : 0;
        records.push_back(r);
    }
    return records;
}

OneWayResult sweepsOf(const pulldist::BinSet& bins, const std::vector<std::vector<Line>>& files, double kT,
                      std::size_t resamples = 0) {
    pulldist::SweepWorks sweeps(bins, kT, resamples, 1);
    for (std::size_t f = 0; f < files.size(); ++f) {
        sweeps.startFile(f);
        const std::vector<CountRecord> records = recordsOf(files[f], bins.bins.front().width);
        // Lines in two batches, as the pass hands them on.
        const std::size_t half = records.size() / 2;
        sweeps.counted(pulldist::CountedSteps{records.data(), half, forwardFlag});
        sweeps.counted(pulldist::CountedSteps{records.data() + half, records.size() - half, forwardFlag});
    }
    return sweeps.result();
}

// Three bins of width 1 from 0 to 3, edges 0, 1, 2, 3; half a bin is 0.5.
// Every work below is worked out by hand: the cumulative work of the sweep
// at an edge is the work before the step that crosses it plus the step's
// work times the share of its length before the edge; a sweep's work at an
// edge is that less its work at the first edge of the range.
const std::vector<std::vector<Line>> fixture = {
    {
        // Sweep 1, forward from -0.5, before the range: at 0, 0 + 1 * 0.5 = 0.5.
        {-0.5, 0.5, 1.0},
        {0.5, 1.5, 2.0},   // at 1: 1 + 2 * 0.5 = 2, so W(1) = 1.5
        {1.5, 1.5, 0.25},  // zero length: no direction, the sweep goes on and its work counts
        {1.5, 2.5, -1.0},  // at 2: 3.25 - 0.5 = 2.75, W(2) = 2.25
        {2.5, 3.5, 4.0},   // at 3: 2.25 + 2 = 4.25, W(3) = 3.75
                          // Sweep 2 turns: reverse from 3.5, at 3: 0 + 2 * 0.5 = 1.
        {3.5, 2.5, 2.0},
        {2.5, 1.5, 1.0},  // at 2: 2 + 0.5 = 2.5, W(2) = 1.5
        {1.5, 1.0, 0.5},  // ends on edge 1: 3 + 0.5 = 3.5, W(1) = 2.5
        {1.0, 0.5, 0.5},  // passes no edge; the sweep ends here
                          // Sweep 3: the next line starts 1 away from 0.5 (more than half a
                          // bin): a new pull from -0.5. At 0: 3 * 0.5 = 1.5.
        {-0.5, 0.5, 3.0},
        {0.5, 1.5, 1.0},  // at 1: 3 + 0.5 = 3.5, W(1) = 2
        {1.5, 1.875, 0.5},
        // A gap of 0.25 (up to half a bin): the sweep goes on, and edge 2,
        // before this step, takes the work before it: W(2) = 4.5 - 1.5 = 3.
        {2.125, 2.25, 1.0},
        // A gap of 0.625: a new sweep, which starts inside the range.
        {2.875, 3.25, 1.0},
    },
    {
        // A new file begins a new sweep, here inside the range: left out.
        {1.25, 2.25, 1.0},
        {2.25, 3.25, 1.0},
        // A step that is not finite ends the sweep; the next line begins
        // sweep 5, reverse from 3.5: at 3, 2.
        {3.25, inf, 1.0},
        {3.5, 2.5, 4.0},
        {2.5, 1.5, 3.0},  // at 2: 4 + 1.5 = 5.5, W(2) = 3.5
    },
};

TEST(SweepWorks, SweepsEndAtFilesTurnsJumpsAndStepsThatAreNotFinite) {
    const pulldist::BinSet bins = testing_support::makeSet(0, 3, 3);
    const double kT = 1;
    const OneWayResult r = sweepsOf(bins, fixture, kT);
    EXPECT_EQ(r.forward.sweeps, 2);
    EXPECT_EQ(r.forward.startedInside, 2);
    EXPECT_EQ(r.reverse.sweeps, 2);
    EXPECT_EQ(r.reverse.startedInside, 0);
    EXPECT_EQ(r.forward.stepsInBins, 12);  // the line that is not finite is not a step
    EXPECT_EQ(r.reverse.stepsInBins, 6);
    ASSERT_EQ(r.forward.rows.size(), 4u);
    ASSERT_EQ(r.reverse.rows.size(), 4u);

    // Per edge, the works of the sweeps that passed it, W from the first edge
    // and what the estimates take: for a new pull (sweep 3, begun by a jump)
    // C from its own start; for a sweep begun at a turn or after a step that
    // is not finite (sweeps 2 and 5), and for the first sweep of a file that
    // turns (sweep 1: the file is one back and forth), W; the estimates are
    // those less the ones at the first edge, J(C(x_i)) - J(C(x_0)).
    const struct {
        const std::vector<OneWayEstimate>& rows;
        std::vector<std::vector<double>> works, fromStart;
        std::size_t first;
    } directions[] = {
        {r.forward.rows, {{0, 0}, {1.5, 2.0}, {2.25, 3.0}, {3.75}}, {{0, 1.5}, {1.5, 3.5}, {2.25, 4.5}, {3.75}}, 0},
        {r.reverse.rows, {{}, {2.5}, {1.5, 3.5}, {0, 0}}, {{}, {2.5}, {1.5, 3.5}, {0, 0}}, 3},
    };
    struct Estimates {
        double exponential, effective, cumulant;
    };
    const auto estimatesOf = [kT](const std::vector<double>& c) {
        double mean = 0, boltzmann = 0, squares = 0, variance = 0;
        for (const double v : c) {
            mean += v / static_cast<double>(c.size());
            boltzmann += std::exp(-v / kT);
            squares += std::exp(-2 * v / kT);
        }
        for (const double v : c) variance += (v - mean) * (v - mean) / static_cast<double>(c.size() - 1);
        return Estimates{-kT * std::log(boltzmann / static_cast<double>(c.size())), boltzmann * boltzmann / squares,
                         mean - variance / (2 * kT)};
    };
    for (const auto& d : directions) {
        const Estimates atFirst = estimatesOf(d.fromStart[d.first]);
        for (std::size_t i = 0; i < 4; ++i) {
            const OneWayEstimate& e = d.rows[i];
            const std::vector<double>& w = d.works[i];
            EXPECT_EQ(e.x, static_cast<double>(i));
            ASSERT_EQ(e.sweeps, static_cast<std::int64_t>(w.size())) << "edge " << i;
            if (w.empty()) {
                EXPECT_TRUE(std::isnan(e.meanWork));
                continue;
            }
            double mean = 0;
            for (const double v : w) mean += v / static_cast<double>(w.size());
            const Estimates own = estimatesOf(d.fromStart[i]);
            EXPECT_DOUBLE_EQ(e.meanWork, mean) << "edge " << i;
            EXPECT_DOUBLE_EQ(e.pmfExponential, own.exponential - atFirst.exponential) << "edge " << i;
            EXPECT_DOUBLE_EQ(e.effectivePulls, own.effective) << "edge " << i;
            if (w.size() == 2) {
                const double variance = (w[0] - mean) * (w[0] - mean) + (w[1] - mean) * (w[1] - mean);
                EXPECT_DOUBLE_EQ(e.sdWork, std::sqrt(variance)) << "edge " << i;
                EXPECT_NEAR(e.pmfCumulant, own.cumulant - atFirst.cumulant, 1e-14) << "edge " << i;
            } else {
                EXPECT_TRUE(std::isnan(e.sdWork));
                EXPECT_TRUE(std::isnan(e.pmfCumulant));
            }
        }
        // At the first edge both estimates are 0 by definition.
        EXPECT_EQ(d.rows[d.first].pmfExponential, 0);
        EXPECT_EQ(d.rows[d.first].pmfCumulant, 0);
    }
}

// A file that goes on exactly where the one before it stopped still begins a
// new sweep: no sweep spans two files.
TEST(SweepWorks, ASweepEndsWithItsFileEvenWhereTheNextGoesOn) {
    const pulldist::BinSet bins = testing_support::makeSet(0, 3, 3);
    const OneWayResult r = sweepsOf(bins, {{{-0.5, 0.5, 1.0}, {0.5, 1.25, 1.0}}, {{1.25, 2.5, 1.0}, {2.5, 3.5, 1.0}}}, 1);
    EXPECT_EQ(r.forward.sweeps, 1);
    EXPECT_EQ(r.forward.startedInside, 1);
    EXPECT_EQ(r.forward.rows[1].sweeps, 1);
    EXPECT_EQ(r.forward.rows[2].sweeps, 0);
    EXPECT_EQ(r.forward.rows[3].sweeps, 0);
}

// A range laid out downwards (bins from 3 down to 0): forward is now the
// way X falls, and the same sweeps swap their directions; their works at
// the edges are the same.
TEST(SweepWorks, ADownwardRangeSwapsTheDirectionsOfTheSweeps) {
    const OneWayResult up = sweepsOf(testing_support::makeSet(0, 3, 3), fixture, 1);
    const OneWayResult down = sweepsOf(testing_support::makeSet(3, 0, 3), fixture, 1);
    EXPECT_EQ(down.forward.sweeps, up.reverse.sweeps);
    EXPECT_EQ(down.reverse.sweeps, up.forward.sweeps);
    EXPECT_EQ(down.reverse.startedInside, 2);
    for (std::size_t i = 0; i < 4; ++i) {
        const OneWayEstimate& a = up.forward.rows[i];
        const OneWayEstimate& b = down.reverse.rows[3 - i];
        EXPECT_EQ(b.x, a.x);
        EXPECT_EQ(b.sweeps, a.sweeps);
        if (a.sweeps > 0) {
            EXPECT_EQ(b.meanWork, a.meanWork) << "edge at " << a.x;
        }
    }
}

// A sweep that starts exactly on the first edge passes it with no work;
// one that starts on the far edge, or beyond the range, passes none; steps
// of any length cross several edges at once, each at its own share.
TEST(SweepWorks, StartsOnEdgesAndStepsAcrossSeveralEdges) {
    const pulldist::BinSet bins = testing_support::makeSet(0, 3, 3);
    const OneWayResult r = sweepsOf(bins,
                                    {
                                        {{0.0, 2.5, 5.0}, {2.5, 4.0, 3.0}},  // at 0, 1, 2 shares 0, 0.4, 0.8; at 3 a third
                                        {{3.0, 3.5, 1.0}},                   // from the far edge outwards
                                        {{4.0, 5.0, 1.0}},                   // beyond the range
                                    },
                                    1);
    EXPECT_EQ(r.forward.sweeps, 1);
    EXPECT_EQ(r.forward.startedInside, 0);
    const double expected[] = {0, 2, 4, 5 + 3.0 * (0.5 / 1.5)};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(r.forward.rows[i].sweeps, 1) << i;
        EXPECT_DOUBLE_EQ(r.forward.rows[i].meanWork, expected[i]) << i;
    }
}

// The Poisson weights are drawn once per sweep, in the order the sweeps
// pass the first edge: lines handed over in other batches give the same
// errors to the bit.
TEST(SweepWorks, ErrorsDoNotDependOnHowTheLinesAreBatched) {
    const pulldist::BinSet bins = testing_support::makeSet(0, 3, 3);
    std::vector<Line> pulls;
    pulldist::Resampler noise(3);
    for (int p = 0; p < 40; ++p) {
        for (int k = 0; k < 8; ++k) {
            const double u = static_cast<double>(noise.next() >> 11) * 0x1p-53;
            pulls.push_back({-0.5 + 0.5 * k, 0.5 * k, 0.25 + u});
        }
    }
    const std::vector<CountRecord> records = recordsOf(pulls, 1);
    const auto run = [&](std::size_t batch) {
        pulldist::SweepWorks sweeps(bins, 1, 50, 11);
        sweeps.startFile(0);
        for (std::size_t from = 0; from < records.size(); from += batch) {
            sweeps.counted(pulldist::CountedSteps{records.data() + from, std::min(batch, records.size() - from), forwardFlag});
        }
        return sweeps.result();
    };
    const OneWayResult one = run(1), many = run(37);
    EXPECT_EQ(one.forward.sweeps, 40);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(one.forward.rows[i].sePmfCumulant, many.forward.rows[i].sePmfCumulant);
        EXPECT_EQ(one.forward.rows[i].sePmfExponential, many.forward.rows[i].sePmfExponential);
    }
    EXPECT_GT(one.forward.rows[3].sePmfCumulant, 0);
}

}  // namespace
