#include "binning/stepCounting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "binSets.h"
#include "binning/rangeFinding.h"
#include "filingReference.h"

namespace {

using pulldist::BinSet;
using pulldist::FiledStep;
using testing_support::layOutOver;
using testing_support::makeSet;

void count(BinSet& set, double X1, double X2, double work) {
    BinSet none;
    const FiledStep step{X1, X2, work, true};
    pulldist::OpenTraversal open;
    pulldist::countSteps(set, none, &step, 1, open);
    pulldist::closeTraversal(open);
}

// One position bin [0, 4) with time step 1, so v = dX and scaled work = 4 / |dX| * work;
// velocities over [0, 2) in 4 entries of 0.5, scaled works over [0, 4) in 4 entries of 1.
BinSet countingSet() {
    BinSet set = makeSet(0, 4, 1, 4, 4, 1);
    layOutOver(set.bins[0].velocity, 0, 2);
    layOutOver(set.bins[0].work, 0, 4);
    return set;
}

TEST(Counting, HistogramRangesAreHalfOpen) {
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
        count(set, c.X1, c.X2, c.work);
        const pulldist::PositionBin& b = set.bins[0];
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(b.velocity.entries()[j].count, static_cast<int>(j) == c.velocityEntry ? 1 : 0) << j;
            EXPECT_EQ(b.work.entries()[j].count, static_cast<int>(j) == c.workEntry ? 1 : 0) << j;
        }
        EXPECT_EQ(b.workSums.count, c.workEntry >= 0 ? 1 : 0);
    }
}

TEST(Counting, AccumulatesWorkWeightAndRunningSums) {
    BinSet set = countingSet();
    for (const auto& step : {std::array<double, 3>{1, 2, 1.5},  // v 1, weight 0.25, scaled work 6: inside V, outside W
                             std::array<double, 3>{2.5, 3.5, -0.5},    // v 1, weight 0.25, scaled work -2: the same
                             std::array<double, 3>{1, 1.5, 0.375}}) {  // v 0.5, weight 0.125, scaled work 3
        count(set, step[0], step[1], step[2]);
    }
    const pulldist::PositionBin& b = set.bins[0];
    const pulldist::HistogramEntry& e = b.velocity.entries()[2];
    EXPECT_EQ(e.count, 2);
    EXPECT_EQ(e.work, 1.0);  // unscaled works, the negative one included
    EXPECT_EQ(e.weight, 0.5);
    EXPECT_EQ(b.velocity.entries()[1].weight, 0.125);
    EXPECT_EQ(b.work.entries()[3].count, 1);
    EXPECT_EQ(b.work.entries()[3].weight, 0.125);
    EXPECT_EQ(b.work.entries()[3].work, 0.375);
    EXPECT_EQ(b.workSums.scaledWork, 3);
    EXPECT_EQ(b.workSums.count, 1);
}

TEST(Counting, StepOfZeroLengthIsCountedInVelocityOnly) {
    BinSet set = countingSet();
    count(set, 2, 2, 1);
    const pulldist::PositionBin& b = set.bins[0];
    EXPECT_EQ(b.velocity.entries()[0].count, 1);
    EXPECT_EQ(b.velocity.entries()[0].weight, 0);
    EXPECT_EQ(b.workSums.count, 0);
    for (const pulldist::HistogramEntry& w : b.work.entries()) EXPECT_EQ(w.count, 0);
}

TEST(Counting, AStepWhoseWorkIsNotFiniteCountsInNoHistogram) {
    BinSet set = countingSet();
    count(set, 1, 1.5, std::numeric_limits<double>::infinity());  // v 0.5 lies in the velocity range
    for (const pulldist::HistogramEntry& e : set.bins[0].velocity.entries()) {
        EXPECT_EQ(e.count, 0);
        EXPECT_EQ(e.work, 0);  // not NaN
    }
    EXPECT_EQ(set.bins[0].workSums.count, 0);
}

TEST(Counting, StepsOnTheUpperEndOfARangeAreLostAndNoted) {
    BinSet set = countingSet();
    count(set, 1, 3, 1);       // v 2 on the upper end of [0, 2), scaled work 2 inside
    count(set, 1, 1.25, 1);    // v 0.25, scaled work 16 above [0, 4): lost, but not on the end
    count(set, 1, 1.5, 0.5);   // v 0.5, scaled work 4 on the upper end
    const pulldist::PositionBin& b = set.bins[0];
    EXPECT_EQ(b.velocity.lostAtTop(), 1);
    EXPECT_EQ(b.work.lostAtTop(), 1);
    EXPECT_EQ(b.velocity.counted(), 2);
    EXPECT_EQ(b.work.counted(), 1);
}

// The traversal sums straight from their definition: the counted scaled
// works of each maximal run of lines in one bin and set.
TEST(Traversals, ARunOfLinesInOneBinAndSetIsOneTraversal) {
    BinSet forward = countingSet(), reverse = countingSet();
    // Scaled works 4 / |dX| * work: 2, 3 and 1 inside [0, 4); 6 outside.
    const FiledStep steps[] = {
        {1, 1.5, 0.25, true},   // forward traversal 1: 2
        {1.5, 2, 0.375, true},  //                      3
        {1, 1.5, 0.75, true},   //                      6, not counted, still the same traversal
        {2, 1.5, 0.125, false}, // reverse traversal 1: 1
        {1, 2, 0.5, true},      // forward traversal 2: 2
        {3.5, 4.5, 1, true},    // across the end of the range: ends it
        {1, 1.5, 0.375, true},  // forward traversal 3: 3
        {1, 1.5, 0.75, true},   //                      6, not counted
    };
    pulldist::OpenTraversal open;
    // In two batches: a traversal goes on from one batch to the next.
    pulldist::countSteps(forward, reverse, steps, 2, open);
    pulldist::countSteps(forward, reverse, steps + 2, 6, open);
    pulldist::closeTraversal(open);
    const pulldist::TraversalSums& f = forward.bins[0].traversalSums;
    EXPECT_EQ(f.traversals, 3);
    EXPECT_EQ(f.scaledWork, 10);  // S_t = 5, 2, 3
    EXPECT_EQ(f.steps, 4);        // n_t = 2, 1, 1
    EXPECT_EQ(f.stepSquares, 6);
    // m = 2.5: (5 - 5)^2 + (2 - 2.5)^2 + (3 - 2.5)^2 and 0 * 2 + -0.5 * 1 + 0.5 * 1.
    EXPECT_DOUBLE_EQ(f.deviations, 0.5);
    EXPECT_NEAR(f.crossed, 0, 1e-15);
    EXPECT_EQ(forward.bins[0].workSums.count, 4);
    const pulldist::TraversalSums& r = reverse.bins[0].traversalSums;
    EXPECT_EQ(r.traversals, 1);
    EXPECT_EQ(r.scaledWork, 1);
}

TEST(Traversals, RunningSumsAgreeWithTheClosedFormWithoutCancelling) {
    // Traversal sums near 1e6 that differ by units: the closed form
    // sum S^2 - 2 m sum S n + m^2 sum n^2 loses every digit there.
    pulldist::TraversalSums sums;
    const double S[] = {1000001, 999998, 1000003, 999999, 1000000.5};
    for (double s : S) sums.add(s, 1);
    double mean = 0;
    for (double s : S) mean += s;
    mean /= 5;
    double exact = 0;
    for (double s : S) exact += (s - mean) * (s - mean);
    EXPECT_NEAR(sums.deviations, exact, 1e-9 * exact);
}

TEST(Counting, ZeroWidthHistogramCountsNothing) {
    BinSet set = makeSet(0, 4, 1, 4, 4, 1);
    layOutOver(set.bins[0].velocity, 1, 1);
    layOutOver(set.bins[0].work, 1, 1);
    count(set, 1, 2, 0.25);  // v 1, scaled work 1: quotients 0 / 0
    for (const pulldist::HistogramEntry& v : set.bins[0].velocity.entries()) EXPECT_EQ(v.count, 0);
    EXPECT_EQ(set.bins[0].workSums.count, 0);
}

// Every field of two sets, bit for bit.
bool sameBins(const BinSet& a, const BinSet& b) {
    auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    auto sameHistogram = [&](const pulldist::Histogram& x, const pulldist::Histogram& y) {
        if (!same(x.low(), y.low()) || !same(x.high(), y.high()) || x.entries().size() != y.entries().size()) {
            return false;
        }
        for (std::size_t j = 0; j < x.entries().size(); ++j) {
            const auto &e = x.entries()[j], &f = y.entries()[j];
            if (e.count != f.count || !same(e.work, f.work) || !same(e.weight, f.weight)) return false;
        }
        return true;
    };
    if (a.bins.size() != b.bins.size()) return false;
    for (std::size_t i = 0; i < a.bins.size(); ++i) {
        const pulldist::PositionBin &x = a.bins[i], &y = b.bins[i];
        if (!sameHistogram(x.velocity, y.velocity) || !sameHistogram(x.work, y.work) ||
            !same(x.workSums.scaledWork, y.workSums.scaledWork) || x.workSums.count != y.workSums.count) {
            return false;
        }
    }
    return true;
}

TEST(Batches, FileStepsExactlyAsTheRulesDoOneByOne) {
    const std::uint64_t seed = 3;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> position(-0.5, 10.5), step(-0.3, 0.3), work(-2, 2);
    std::vector<FiledStep> steps;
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
    EXPECT_GT(pulldist::widenRanges(f, r, steps.data(), steps.size()).contained, 1000);
    for (const FiledStep& s : steps) testing_support::widenOne(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
    ASSERT_TRUE(sameBins(f, f1) && sameBins(r, r1)) << "range finding, seed " << seed;
    for (BinSet* set : {&f, &r, &f1, &r1}) pulldist::layOutHistograms(*set);
    pulldist::OpenTraversal open;
    pulldist::countSteps(f, r, steps.data(), steps.size(), open);
    for (const FiledStep& s : steps) testing_support::countOne(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
    EXPECT_TRUE(sameBins(f, f1) && sameBins(r, r1)) << "counting, seed " << seed;
    EXPECT_GT(f.bins[3].workSums.count, 0);
}

// Everything counting leaves in a set that sameBins does not look at: the
// steps lost at the top of each range and the traversal sums, bit for bit.
bool sameTopsAndTraversals(const BinSet& a, const BinSet& b) {
    for (std::size_t i = 0; i < a.bins.size(); ++i) {
        const pulldist::PositionBin &x = a.bins[i], &y = b.bins[i];
        if (x.velocity.lostAtTop() != y.velocity.lostAtTop() || x.work.lostAtTop() != y.work.lostAtTop() ||
            std::memcmp(&x.traversalSums, &y.traversalSums, sizeof x.traversalSums) != 0 ||
            std::memcmp(&x.workSums.speed, &y.workSums.speed, sizeof x.workSums.speed) != 0) {
            return false;
        }
    }
    return true;
}

// The records that workers hand to the calling thread (the bin by its place
// in the table of both sets, the cases on the upper end folded into the
// entries) count exactly what the batch counts, traversals included.
TEST(Records, CountExactlyAsTheBatchDoes) {
    const std::uint64_t seed = 11;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> position(-0.5, 10.5), step(-0.3, 0.3), work(-2, 2);
    std::vector<FiledStep> steps;
    double X1 = 5;
    for (int i = 0; i < 20000; ++i) {
        // Runs of steps in one bin, so that traversals are long and short.
        X1 = i % 40 == 0 ? position(rng) : X1 + step(rng) / 4;
        const bool still = i % 50 == 0;
        const double X2 = still ? X1 : X1 + step(rng);
        const double w = i % 333 == 0 ? std::numeric_limits<double>::infinity() : still ? 0.0 : work(rng);
        steps.push_back({X1, X2, w, i % 97 < 80});
    }
    BinSet f = makeSet(10, 0, 7, 9, 11, 2e-6), r = makeSet(0, 10, 5, 6, 8, 2e-6);
    pulldist::widenRanges(f, r, steps.data(), steps.size());
    for (BinSet* set : {&f, &r}) pulldist::layOutHistograms(*set);
    BinSet f1 = f, r1 = r, f2 = f, r2 = r;

    pulldist::OpenTraversal open;
    pulldist::countSteps(f, r, steps.data(), steps.size(), open);
    pulldist::closeTraversal(open);

    const std::vector<pulldist::PositionBin*> table = pulldist::binTableOf(f1, r1);
    const pulldist::BinSetView fv = pulldist::viewOf(f1, 0), rv = pulldist::viewOf(r1, 7);
    pulldist::OpenTraversal open1;
    pulldist::FilingCounts counts;
    std::int64_t atTop = 0;
    // Records made in runs of 37 steps, each the same bits as the step's own.
    std::vector<std::uint32_t> tags(steps.size());
    for (std::size_t k = 0; k < tags.size(); ++k) tags[k] = static_cast<std::uint32_t>(k);
    std::vector<pulldist::CountRecord> records(steps.size());
    for (std::size_t from = 0; from < steps.size(); from += 37) {
        pulldist::countRecordsOf(fv, rv, steps.data() + from, tags.data() + from,
                                 std::min<std::size_t>(37, steps.size() - from), records.data() + from);
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const pulldist::CountRecord& record = records[k];
        const pulldist::CountRecord one = pulldist::countRecordOf(fv, rv, steps[k], tags[k]);
        ASSERT_EQ(std::memcmp(&one, &record, sizeof one), 0) << "step " << k;
        EXPECT_EQ(record.tag, k);
        atTop += (record.velocityEntry == pulldist::CountRecord::atTop) + (record.workEntry == pulldist::CountRecord::atTop);
        pulldist::applyCountRecord(record, table.data(), open1, counts);
    }
    pulldist::closeTraversal(open1);

    // The same records in blocks of 61, each block's runs of one bin summed
    // in registers.
    const std::vector<pulldist::PositionBin*> table2 = pulldist::binTableOf(f2, r2);
    pulldist::OpenTraversal open2;
    pulldist::FilingCounts counts2;
    for (std::size_t from = 0; from < records.size(); from += 61) {
        pulldist::applyCountRecords(records.data() + from, std::min<std::size_t>(61, records.size() - from),
                                    table2.data(), open2, counts2);
    }
    pulldist::closeTraversal(open2);
    EXPECT_EQ(counts2.contained, counts.contained);
    EXPECT_TRUE(sameBins(f, f2) && sameBins(r, r2)) << "in blocks, seed " << seed;
    EXPECT_TRUE(sameTopsAndTraversals(f, f2) && sameTopsAndTraversals(r, r2)) << "in blocks, seed " << seed;

    EXPECT_GT(atTop, 0) << "no step on the upper end of a range";
    EXPECT_GT(counts.contained, 5000);
    EXPECT_TRUE(sameBins(f, f1) && sameBins(r, r1)) << "seed " << seed;
    EXPECT_TRUE(sameTopsAndTraversals(f, f1) && sameTopsAndTraversals(r, r1)) << "seed " << seed;
    EXPECT_GT(r1.bins[2].traversalSums.traversals, 1);
}

// The same for stage 1's records.
TEST(Records, WidenRangesExactlyAsTheBatchDoes) {
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> position(-0.5, 10.5), step(-0.3, 0.3), work(-2, 2);
    std::vector<FiledStep> steps;
    for (int i = 0; i < 5000; ++i) {
        const double X1 = position(rng), X2 = i % 50 == 0 ? X1 : X1 + step(rng);
        steps.push_back({X1, X2, i % 77 == 0 ? std::nan("") : work(rng), i % 3 != 0});
    }
    BinSet f = makeSet(10, 0, 7, 9, 11, 2e-6), r = makeSet(0, 10, 5, 6, 8, 2e-6);
    BinSet f1 = f, r1 = r;
    const pulldist::FilingCounts batch = pulldist::widenRanges(f, r, steps.data(), steps.size());
    const std::vector<pulldist::PositionBin*> table = pulldist::binTableOf(f1, r1);
    const pulldist::BinSetView fv = pulldist::viewOf(f1, 0), rv = pulldist::viewOf(r1, 7);
    pulldist::FilingCounts counts;
    std::int64_t notFinite = 0;
    const std::vector<std::uint32_t> tags(steps.size(), 5);
    constexpr std::uint32_t flag = std::uint32_t{1} << 30;
    std::vector<pulldist::RangeRecord> records(steps.size());
    pulldist::rangeRecordsOf(fv, rv, steps.data(), tags.data(), steps.size(), flag, records.data());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const FiledStep& s = steps[k];
        bool finite = false;
        const pulldist::RangeRecord record = pulldist::rangeRecordOf(fv, rv, s, 5, finite);
        EXPECT_EQ(finite, pulldist::rangeStepIsFinite(s, pulldist::planRange(f1, r1, s)));
        EXPECT_EQ(records[k].tag, finite ? 5 : 5 | flag);
        EXPECT_EQ(std::memcmp(&records[k], &record, 16 + 4), 0) << "step " << k;
        notFinite += !finite;
        pulldist::applyRangeRecord(records[k], table.data(), counts);
    }
    EXPECT_EQ(counts.contained, batch.contained);
    EXPECT_EQ(notFinite, batch.notFinite);
    EXPECT_GT(notFinite, 0);
    EXPECT_TRUE(sameBins(f, f1) && sameBins(r, r1));
}

}  // namespace
