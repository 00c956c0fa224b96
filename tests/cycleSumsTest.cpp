#include "statistics/cycleSums.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pulldist::CellSums;
using pulldist::CountRecord;
using pulldist::CycleSums;

constexpr std::uint32_t forwardFlag = 1u << 26;

// A counted line: filed forward or reverse, in a place of the bin table
// (forward's bins first), with its scaled work; `counted` false for a step
// in a bin whose work fell outside the histogram, place -1 for a step in no
// bin; a step of 0.5 the way it is filed, or of zero length.
CountRecord line(bool forward, std::int32_t place, double scaledWork, bool counted = true, bool zeroLength = false) {
    CountRecord r{};
    r.tag = forward ? forwardFlag : 0;
    r.X1 = 1;
    r.X2 = zeroLength ? 1 : forward ? 1.5 : 0.5;
    r.bin = place;
    r.scaledWork = scaledWork;
    r.workEntry = place >= 0 && counted ? 0 : CountRecord::notCounted;
    return r;
}

void feed(CycleSums& sums, const std::vector<std::vector<CountRecord>>& files) {
    for (std::size_t f = 0; f < files.size(); ++f) {
        sums.startFile(f);
        // In two calls, so that a cycle crosses the end of a batch of records.
        const std::size_t half = files[f].size() / 2;
        sums.counted(pulldist::CountedSteps{files[f].data(), half, forwardFlag});
        sums.counted(pulldist::CountedSteps{files[f].data() + half, files[f].size() - half, forwardFlag});
    }
}

// Two bins: places 0, 1 forward, 2, 3 reverse. The cycles begin at the first
// line of each file and at each forward line after a reverse one:
//   file 0: [F0 1, F1 2] [R1 4, R0 8] | [F0 16, R0 32, F? none]
//   file 0 goes on: [F0 64, no bin] [R0 128 not counted]
//   file 1: [R1 256] [F1 512, F0 1024]
const std::vector<std::vector<CountRecord>> fiveCycles = {
    {line(true, 0, 1), line(true, 1, 2), line(false, 3, 4), line(false, 2, 8),  // cycle 1
     line(true, 0, 16), line(false, 2, 32),                                      // cycle 2
     line(true, 0, 64), line(true, -1, 0), line(false, 2, 128, false)},          // cycle 3
    {line(false, 3, 256),                                                        // cycle 4: the file's first line
     line(true, 1, 512), line(true, 0, 1024)}};                                  // cycle 5

// The sums a cluster of the given cycles must hold, place by place.
std::vector<CellSums> cellsOf(std::initializer_list<int> cycles) {
    // Per cycle: the (place, work) of its counted steps.
    const std::vector<std::vector<std::pair<int, double>>> counted = {
        {{0, 1}, {1, 2}, {3, 4}, {2, 8}}, {{0, 16}, {2, 32}}, {{0, 64}}, {{3, 256}}, {{1, 512}, {0, 1024}}};
    std::vector<CellSums> cells(4);
    for (int c : cycles) {
        for (const auto& [place, work] : counted[static_cast<std::size_t>(c - 1)]) {
            cells[static_cast<std::size_t>(place)].scaledWork += work;
            cells[static_cast<std::size_t>(place)].steps += 1;
        }
    }
    return cells;
}

void expectCluster(const CycleSums& sums, std::size_t c, std::initializer_list<int> cycles) {
    const std::vector<CellSums> expected = cellsOf(cycles);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(sums.cluster(c)[k].scaledWork, expected[k].scaledWork) << "cluster " << c << ", place " << k;
        EXPECT_EQ(sums.cluster(c)[k].steps, expected[k].steps) << "cluster " << c << ", place " << k;
    }
}

TEST(CycleSums, ACycleBeginsAtEachFileAndAtEveryForwardLineAfterAReverseOne) {
    CycleSums sums(2, 2, 8);
    feed(sums, fiveCycles);
    EXPECT_EQ(sums.cycles(), 5);
    ASSERT_EQ(sums.clusters(), 5u);
    EXPECT_EQ(sums.cyclesPerCluster(), 1);
    for (int c = 1; c <= 5; ++c) expectCluster(sums, static_cast<std::size_t>(c - 1), {c});
    // Cycles that counted a step in bin 0 (places 0 and 2): 1, 2, 3 and 5; in bin 1: 1, 4 and 5.
    EXPECT_EQ(sums.cyclesInBin(0), 4);
    EXPECT_EQ(sums.cyclesInBin(1), 3);
    // Each input keeps its own sums: file 0 holds cycles 1 to 3, file 1 cycles 4 and 5.
    const std::vector<CellSums> first = cellsOf({1, 2, 3}), second = cellsOf({4, 5});
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(sums.input(0)[k].scaledWork, first[k].scaledWork) << "place " << k;
        EXPECT_EQ(sums.input(1)[k].steps, second[k].steps) << "place " << k;
    }
}

// Lines of zero length, filed forward, have no direction: wherever they
// stand (after a reverse line, at a file's start, in a bin or in none) the
// cycles and their sums are those of the log without them, and those in a
// bin are counted.
TEST(CycleSums, LinesOfZeroLengthContinueTheCycleUnderWay) {
    CycleSums plain(2, 2, 8);
    feed(plain, fiveCycles);
    const CountRecord still = line(true, 0, 0, false, true), outside = line(true, -1, 0, false, true);
    std::vector<std::vector<CountRecord>> padded = fiveCycles;
    // After the reverse line that ends cycle 1, after the reverse line of
    // cycle 2, at the start of file 1 and after its reverse first line.
    padded[0].insert(padded[0].begin() + 4, {still, still});
    padded[0].insert(padded[0].begin() + 8, outside);
    padded[1].insert(padded[1].begin(), still);
    padded[1].insert(padded[1].begin() + 2, still);
    CycleSums sums(2, 2, 8);
    feed(sums, padded);
    EXPECT_EQ(sums.cycles(), plain.cycles());
    ASSERT_EQ(sums.clusters(), plain.clusters());
    for (int c = 1; c <= 5; ++c) expectCluster(sums, static_cast<std::size_t>(c - 1), {c});
    EXPECT_EQ(sums.cyclesInBin(0), plain.cyclesInBin(0));
    EXPECT_EQ(sums.zeroLengthLines(), 4);
    EXPECT_EQ(plain.zeroLengthLines(), 0);
}

TEST(CycleSums, ClustersMergeInConsecutivePairsWhenTheCyclesOutgrowThem) {
    // At most two clusters: cycles 1 and 2 take one each; cycle 3 merges them
    // into a cluster of two and starts the second; cycle 4 joins it; cycle 5
    // merges again into clusters of four, and starts the second.
    CycleSums sums(2, 2, 2);
    feed(sums, fiveCycles);
    EXPECT_EQ(sums.cycles(), 5);
    ASSERT_EQ(sums.clusters(), 2u);
    EXPECT_EQ(sums.cyclesPerCluster(), 4);
    expectCluster(sums, 0, {1, 2, 3, 4});
    expectCluster(sums, 1, {5});

    // Four clusters: cycle 5 merges four clusters of one into two of two.
    CycleSums four(2, 2, 4);
    feed(four, fiveCycles);
    ASSERT_EQ(four.clusters(), 3u);
    EXPECT_EQ(four.cyclesPerCluster(), 2);
    expectCluster(four, 0, {1, 2});
    expectCluster(four, 1, {3, 4});
    expectCluster(four, 2, {5});
}

TEST(CycleSums, TheClustersStayBoundedWhateverTheNumberOfCycles) {
    // 10,000 cycles of one forward and one reverse step in one bin.
    CycleSums sums(1, 1, 1024);
    sums.startFile(0);
    std::vector<CountRecord> cycle = {line(true, 0, 1), line(false, 1, 1)};
    for (int c = 0; c < 10000; ++c) sums.counted(pulldist::CountedSteps{cycle.data(), cycle.size(), forwardFlag});
    EXPECT_EQ(sums.cycles(), 10000);
    EXPECT_EQ(sums.cyclesPerCluster(), 16);  // 1024 clusters of 16 hold 16,384 cycles
    ASSERT_EQ(sums.clusters(), 625u);
    for (std::size_t c = 0; c < sums.clusters(); ++c) ASSERT_EQ(sums.cluster(c)[0].steps, 16) << "cluster " << c;
    EXPECT_EQ(pulldist::clusterLimitFor(25), 1024u);
    EXPECT_EQ(pulldist::clusterLimitFor(100000), 64u);  // 1024 clusters of 100,000 bins would need 3.3 GB
}

}  // namespace
