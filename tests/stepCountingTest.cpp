#include "binning/stepCounting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "binSets.h"
#include "binStates.h"
#include "filingReference.h"
#include "recordFiling.h"

namespace {

using pulldist::BinSet;
using pulldist::FiledStep;
using testing_support::layOutOver;
using testing_support::makeSet;
using testing_support::sameState;
using testing_support::stateOf;

std::vector<FiledStep> stepsInRuns(std::uint64_t seed);

void count(BinSet& set, double X1, double X2, double work) {
    BinSet none;
    const FiledStep step{X1, X2, work, true};
    pulldist::OpenTraversal open;
    testing_support::count(set, none, &step, 1, open);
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
    testing_support::count(forward, reverse, steps, 2, open);
    testing_support::count(forward, reverse, steps + 2, 6, open);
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

// A line of zero length (lambda printed with fewer digits than it moves per
// line) is filed forward, but it neither ends the traversal under way nor
// begins one, wherever it stands: in a reverse traversal of its bin, in a
// forward one, between two traversals, outside the range, at the start of a
// batch, two in a row. The traversals and the work sums are those of the same
// steps without such lines, to the bit; only the velocity histograms of the
// forward set count them.
TEST(Traversals, ALineOfZeroLengthNeitherEndsNorBeginsOne) {
    std::vector<FiledStep> plain;
    for (const FiledStep& s : stepsInRuns(5)) {
        if (s.X2 != s.X1) plain.push_back(s);
    }
    std::vector<FiledStep> padded;
    std::int64_t inserted = 0;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        padded.push_back(plain[k]);
        if (k % 7 == 3 || k % 61 == 0) {
            // Still at the end of the step before, with no work or some.
            const int copies = k % 122 == 0 ? 2 : 1;
            for (int c = 0; c < copies; ++c) padded.push_back({plain[k].X2, plain[k].X2, k % 2 ? 0.0 : 0.5, true});
            inserted += copies;
        }
        if (k % 500 == 0) padded.push_back({-3, -3, 0, true}), ++inserted;  // outside the range
    }
    BinSet f = makeSet(10, 0, 7, 9, 11, 2e-6), r = makeSet(10, 0, 7, 9, 11, 2e-6);
    testing_support::widen(f, r, plain.data(), plain.size());
    for (BinSet* set : {&f, &r}) pulldist::layOutHistograms(*set);
    // Every velocity range holds 0, so that the lines of zero length count there.
    for (BinSet* set : {&f, &r}) {
        for (pulldist::PositionBin& b : set->bins) layOutOver(b.velocity, -1e6, 1e6);
    }
    for (const std::size_t batch : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        BinSet f1 = f, r1 = r, f2 = f, r2 = r;
        pulldist::OpenTraversal open1, open2;
        const std::int64_t without = testing_support::count(f1, r1, plain.data(), plain.size(), open1, batch);
        const std::int64_t with = testing_support::count(f2, r2, padded.data(), padded.size(), open2, batch);
        pulldist::closeTraversal(open1);
        pulldist::closeTraversal(open2);
        std::int64_t countedStill = 0;
        for (std::size_t i = 0; i < f.bins.size(); ++i) {
            for (const auto& [a, b] : {std::pair{&f1.bins[i], &f2.bins[i]}, std::pair{&r1.bins[i], &r2.bins[i]}}) {
                const pulldist::TraversalSums &ta = a->traversalSums, &tb = b->traversalSums;
                EXPECT_EQ(ta.traversals, tb.traversals) << "bin " << i << ", batches of " << batch;
                EXPECT_EQ(ta.scaledWork, tb.scaledWork) << "bin " << i;
                EXPECT_EQ(ta.steps, tb.steps) << "bin " << i;
                EXPECT_EQ(ta.deviations, tb.deviations) << "bin " << i;
                EXPECT_EQ(ta.crossed, tb.crossed) << "bin " << i;
                EXPECT_EQ(a->workSums.count, b->workSums.count) << "bin " << i;
                EXPECT_EQ(a->workSums.scaledWork, b->workSums.scaledWork) << "bin " << i;
                EXPECT_EQ(a->work.counted(), b->work.counted()) << "bin " << i;
            }
            countedStill += f2.bins[i].velocity.counted() - f1.bins[i].velocity.counted();
            EXPECT_EQ(r2.bins[i].velocity.counted(), r1.bins[i].velocity.counted()) << "bin " << i;
        }
        EXPECT_GT(r1.bins[2].traversalSums.traversals, 10);
        // Every line of zero length inside the range counts in its bin's
        // forward velocity histogram, and as a step inside a bin.
        EXPECT_EQ(with - without, countedStill);
        EXPECT_GT(countedStill, inserted / 2);
    }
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

TEST(Records, FileStepsExactlyAsTheRulesDoOneByOne) {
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
    EXPECT_GT(testing_support::widen(f, r, steps.data(), steps.size()).contained, 1000);
    for (const FiledStep& s : steps) testing_support::widenOne(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
    ASSERT_TRUE(sameState(stateOf(f, r, false), stateOf(f1, r1, false))) << "range finding, seed " << seed;
    for (BinSet* set : {&f, &r, &f1, &r1}) pulldist::layOutHistograms(*set);
    pulldist::OpenTraversal open;
    testing_support::count(f, r, steps.data(), steps.size(), open);
    for (const FiledStep& s : steps) testing_support::countOne(s.isForward ? f1 : r1, s.X1, s.X2, s.work);
    EXPECT_TRUE(sameState(stateOf(f, r, false), stateOf(f1, r1, false))) << "counting, seed " << seed;
    EXPECT_GT(f.bins[3].workSums.count, 0);
}

// A stream of steps in runs within one bin, so that traversals are long and
// short, with steps of zero length, steps whose work is not finite and steps
// on the upper end of a range.
std::vector<FiledStep> stepsInRuns(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> position(-0.5, 10.5), step(-0.3, 0.3), work(-2, 2);
    std::vector<FiledStep> steps;
    double X1 = 5;
    for (int i = 0; i < 20000; ++i) {
        X1 = i % 40 == 0 ? position(rng) : X1 + step(rng) / 4;
        const bool still = i % 50 == 0;
        const double X2 = still ? X1 : X1 + step(rng);
        const double w = i % 333 == 0 ? std::numeric_limits<double>::infinity() : still ? 0.0 : work(rng);
        steps.push_back({X1, X2, w, i % 97 < 80});
    }
    return steps;
}

// Whatever the batches a pass plans and applies (64 on one thread, a chunk's
// records on several, one line the calling thread reads itself), the records
// count the same to the bit, traversals and the steps lost at the top
// included, and planning a step alone gives its record in a batch.
TEST(Records, CountTheSameInBatchesOfAnySize) {
    const std::uint64_t seed = 11;
    const std::vector<FiledStep> steps = stepsInRuns(seed);
    BinSet f = makeSet(10, 0, 7, 9, 11, 2e-6), r = makeSet(0, 10, 5, 6, 8, 2e-6);
    testing_support::widen(f, r, steps.data(), steps.size());
    for (BinSet* set : {&f, &r}) pulldist::layOutHistograms(*set);
    const BinSet laidOut = f, laidOutReverse = r;

    pulldist::OpenTraversal open;
    const std::int64_t contained = testing_support::count(f, r, steps.data(), steps.size(), open);
    pulldist::closeTraversal(open);
    EXPECT_GT(contained, 5000);
    EXPECT_GT(r.bins[2].traversalSums.traversals, 1);
    std::int64_t atTop = 0;
    for (const BinSet* set : {&f, &r}) {
        for (const pulldist::PositionBin& b : set->bins) atTop += b.velocity.lostAtTop() + b.work.lostAtTop();
    }
    EXPECT_GT(atTop, 0) << "no step on the upper end of a range";

    for (const std::size_t batch : {std::size_t{1}, std::size_t{61}, steps.size()}) {
        BinSet f1 = laidOut, r1 = laidOutReverse;
        pulldist::OpenTraversal open1;
        EXPECT_EQ(testing_support::count(f1, r1, steps.data(), steps.size(), open1, batch), contained);
        pulldist::closeTraversal(open1);
        EXPECT_TRUE(sameState(stateOf(f1, r1), stateOf(f, r))) << "batches of " << batch << ", seed " << seed;
    }

    BinSet f2 = laidOut, r2 = laidOutReverse;
    for (const FiledStep& s : steps) testing_support::countOne(s.isForward ? f2 : r2, s.X1, s.X2, s.work);
    EXPECT_TRUE(sameState(stateOf(f, r, false), stateOf(f2, r2, false))) << "one by one, seed " << seed;

    const pulldist::BinTable table = pulldist::binTableOf(f2, r2);
    std::vector<std::uint32_t> tags(steps.size());
    for (std::size_t k = 0; k < tags.size(); ++k) tags[k] = static_cast<std::uint32_t>(k);
    std::vector<pulldist::CountRecord> records(steps.size());
    for (std::size_t from = 0; from < steps.size(); from += 37) {
        pulldist::planCountRecords(table.views, steps.data() + from, tags.data() + from,
                                   std::min<std::size_t>(37, steps.size() - from), testing_support::forwardFlag,
                                   records.data() + from);
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        pulldist::CountRecord alone;
        pulldist::planCountRecords(table.views, &steps[k], &tags[k], 1, testing_support::forwardFlag, &alone);
        ASSERT_EQ(std::memcmp(&alone, &records[k], sizeof alone), 0) << "step " << k;
        EXPECT_EQ(records[k].tag, k | (steps[k].isForward ? testing_support::forwardFlag : 0));
        EXPECT_EQ(records[k].X1, steps[k].X1);
        EXPECT_EQ(records[k].X2, steps[k].X2);
    }
}

// The same for stage 1's records.
TEST(Records, WidenTheSameInBatchesOfAnySize) {
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> position(-0.5, 10.5), step(-0.3, 0.3), work(-2, 2);
    std::vector<FiledStep> steps;
    for (int i = 0; i < 5000; ++i) {
        const double X1 = position(rng), X2 = i % 50 == 0 ? X1 : X1 + step(rng);
        steps.push_back({X1, X2, i % 77 == 0 ? std::nan("") : work(rng), i % 3 != 0});
    }
    const BinSet f0 = makeSet(10, 0, 7, 9, 11, 2e-6), r0 = makeSet(0, 10, 5, 6, 8, 2e-6);
    BinSet f = f0, r = r0;
    const testing_support::RangeFiling filing = testing_support::widen(f, r, steps.data(), steps.size());
    EXPECT_GT(filing.notFinite, 0);
    for (const std::size_t batch : {std::size_t{1}, std::size_t{61}, steps.size()}) {
        BinSet f1 = f0, r1 = r0;
        const testing_support::RangeFiling other = testing_support::widen(f1, r1, steps.data(), steps.size(), batch);
        EXPECT_EQ(other.contained, filing.contained);
        EXPECT_EQ(other.notFinite, filing.notFinite);
        EXPECT_EQ(other.firstNotFinite, filing.firstNotFinite);
        EXPECT_TRUE(sameState(stateOf(f1, r1), stateOf(f, r))) << "batches of " << batch;
    }

    BinSet f2 = f0, r2 = r0;
    const pulldist::BinTable table = pulldist::binTableOf(f2, r2);
    const std::vector<std::uint32_t> tags(steps.size(), 5);
    constexpr pulldist::RangeFlags flags = testing_support::rangeFlags;
    constexpr std::uint32_t flag = flags.notFinite;
    std::vector<pulldist::RangeRecord> records(steps.size());
    pulldist::planRangeRecords(table.views, steps.data(), tags.data(), steps.size(), flags, records.data());
    std::int64_t notFinite = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        pulldist::RangeRecord alone;
        pulldist::planRangeRecords(table.views, &steps[k], &tags[k], 1, flags, &alone);
        EXPECT_EQ(std::memcmp(&records[k], &alone, 16 + 8), 0) << "step " << k;
        const bool valuesFinite =
            std::isfinite(steps[k].X1) && std::isfinite(steps[k].X2) && std::isfinite(steps[k].work);
        const bool finite = valuesFinite && std::isfinite(alone.velocity) && std::isfinite(alone.scaledWork);
        // A step of zero length inside a bin is flagged as such, not as not finite.
        const bool standsStill = valuesFinite && alone.bin >= 0 && steps[k].X1 == steps[k].X2;
        const std::uint32_t expected = finite ? 5 : standsStill ? 5 | flags.zeroLength : 5 | flag;
        EXPECT_EQ(records[k].tag & ~(flags.onEdge | flags.outside | flags.forward), expected) << "step " << k;
        notFinite += !finite && !standsStill;
    }
    EXPECT_EQ(notFinite, filing.notFinite);
}

}  // namespace
