// Whole runs on small logs laid out as real pulls give them: a pull that
// ends exactly at the range's end reaches it, one pull and pulls whose works
// agree are said for what they give, an end that no pull reaches is named,
// and lines longer than a bin are said to be so (a one-way log of them still
// gets its one-way estimates).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resultTables.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

// Three lines of one pull from 6.17415023153 to 121.703673 Angstrom: the
// edge start + 1 · width lands a rounding step beyond that end.
const char* const threeLines = "6.17415023153 30 1 0 0 0\n30 90 1 0 0 0\n90 121.703673 1 0 0 0\n";

std::vector<std::string> oneBinOf(const char* end) {
    return {"--range", "6.17415023153", end, "--bins", "1", "--time-step", "1", "--temperature", "300", "--quiet"};
}

std::vector<TextRow> oneWayRowsIn(const TemporaryFolder& folder) {
    return readTableText(folder / "work_distributions/pmfOneWay.txt");
}

TEST(RealPulls, APullThatEndsAtTheEndOfTheRangeReachesItAndOnePullIsSaidForWhatItGives) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", threeLines);
    const RunResult run = runPulldistWith(folder.path(), oneBinOf("121.703673"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TextRow> rows = oneWayRowsIn(folder);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("x_i"), "121.703673");  // the end as typed, not 121.70367300000001
    EXPECT_EQ(rows[1].at("sweeps"), "1");
    EXPECT_EQ(rows[1].at("meanWork"), "115.52952276846999");
    EXPECT_NE(run.err.find("pmfOneWay.txt: one forward pull: its work, 115.53 at x = 121.704, is an upper bound of "
                           "the free energy change on average"),
              std::string::npos)
        << run.err;
    // Nothing about the spread of works one pull cannot have, no friction,
    // no histogram losses of a summary that is no PMF.
    EXPECT_EQ(run.err.find("unreliable"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("lost more than"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Friction"), std::string::npos) << run.out;
    // Steps on the edges of a one-way log: the advice moves both ends inward.
    EXPECT_NE(run.err.find("edges moved inward by half a step (12, so that the one-way pulls still pass both ends) "
                           "avoid it: --range 18.17415023 109.703673"),
              std::string::npos)
        << run.err;
}

TEST(RealPulls, AlikePullsAndAnEndNoPullReachesAreNamed) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", std::string(threeLines) + threeLines + threeLines);
    const RunResult run = runPulldistWith(folder.path(), oneBinOf("130"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("pmfOneWay.txt: no forward sweep reaches the end of the range, x = 130: the 3 sweeps come "
                           "at most to x = 121.704, so the estimates stop at x = 6.17415 and are NaN beyond"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the works of the 3 forward pulls are the same: the estimates rest on these 3 values, "
                           "not on a spread of works"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("pull more"), std::string::npos) << run.err;
    const std::vector<TextRow> rows = oneWayRowsIn(folder);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("sweeps"), "0");
}

// Pulls of five lines of 0.5 Angstrom over bins of 0.2: no line lies in a
// bin. Pulled one way the run goes on and estimates; back and forth it stops
// naming the line length against the bin width.
TEST(RealPulls, LinesLongerThanABinAreSaidToBeAndOneWayPullsStillGetTheirEstimates) {
    std::string forward, both;
    for (int pull = 0; pull < 4; ++pull) {
        std::string there, back;
        for (int k = 0; k < 5; ++k) {
            const double x = -0.25 + 0.5 * k;
            there += std::to_string(x) + " " + std::to_string(x + 0.5) + " " + std::to_string(1 + 0.1 * pull) +
                     " 0 0 0\n";
            back += std::to_string(x + 0.5) + " " + std::to_string(x) + " -1 0 0 0\n";
        }
        forward += there;
        both += there + back;
    }
    const std::vector<std::string> options = {"--range", "0", "2", "--bins", "10", "--time-step", "10",
                                              "--temperature", "300", "--quiet"};
    TemporaryFolder oneWay;
    writeFile(oneWay / "FR.txt", forward);
    const RunResult run = runPulldistWith(oneWay.path(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("steps that start in the range move 0.5 Angstrom each on average, more than a bin is "
                           "wide (0.2), so none lies inside a bin and every distribution is empty"),
              std::string::npos)
        << run.err;
    const std::vector<TextRow> rows = oneWayRowsIn(oneWay);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.back().at("sweeps"), "4");

    TemporaryFolder backAndForth;
    writeFile(backAndForth / "FR.txt", both);
    const RunResult stopped = runPulldistWith(backAndForth.path(), options);
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("move 0.5 Angstrom each on average, more than a bin is wide (0.2), so each crosses "
                               "a bin edge; ask for fewer or wider bins (wider than 0.5 Angstrom: at most 4 over "
                               "the range)"),
              std::string::npos)
        << stopped.err;
    EXPECT_EQ(stopped.err.find("share a unit"), std::string::npos) << stopped.err;
    EXPECT_FALSE(fileExists(backAndForth / "work_distributions/pmfOneWay.txt"));
}

}  // namespace
