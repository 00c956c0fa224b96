// Whole runs on small logs laid out as real pulls give them: a pull that
// ends exactly at the range's end reaches it, one pull and pulls whose works
// agree are said for what they give, an end that no pull reaches is named,
// and lines longer than a bin are said to be so (a one-way log of them still
// gets its one-way estimates).
#include <gtest/gtest.h>

#include <cmath>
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

// --range auto: for one-way pulls (either way) from the pulls' common start
// to the end every pull reaches, back and forth the span every sweep crosses,
// each end found half a line inside; an end given keeps its value.
TEST(RealPulls, RangeAutoFindsTheRangeEveryPullCoversAndSaysItAsAnOption) {
    // Lines of 0.25 Angstrom: pulls 0 to 2 but the last only to 1.5; pulls
    // down from 2 to 0; and sweeps back and forth between 0.5 and 2.5, one
    // of them from 0.
    const auto pull = [](double from, double to) {
        std::string lines;
        const double step = to > from ? 0.25 : -0.25;
        for (double x = from; std::fabs(x - to) > 1e-9; x += step) {
            lines += std::to_string(x) + " " + std::to_string(x + step) + " 1 0 0 0\n";
        }
        return lines;
    };
    struct Case {
        const char* name;
        std::string log;
        std::vector<std::string> range;
        const char* said;
        const char* firstEdge;
        const char* lastEdge;
    };
    const Case cases[] = {
        {"forward pulls", pull(0, 2) + pull(0, 2) + pull(0, 1.5), {"auto"},
         "Range from the data: --range 0.125 1.375 (from the 3 pulls' common start to the end every pull reaches, "
         "half a line inside; 2 reach further, to 2)\n",
         "0.125", "1.375"},
        {"reverse pulls", pull(2, 0) + pull(2, 0), {"auto"},
         "Range from the data: --range 1.875 0.125 (from the 2 pulls' common start to the end every pull reaches, "
         "half a line inside)\n",
         "1.875", "0.125"},
        {"back and forth", pull(0.5, 2.5) + pull(2.5, 0) + pull(0, 2.5) + pull(2.5, 0.5), {"auto"},
         "Range from the data: --range 0.625 2.375 (the span every one of the 4 sweeps crosses both ways, half a "
         "line inside)\n",
         "0.625", "2.375"},
        {"an end given", pull(0, 2) + pull(0, 2), {"auto", "1.5"}, "--range 0.125 1.5 (", "0.125", "1.5"},
        {"a start given", pull(0, 2) + pull(0, 2), {"0.5", "auto"}, "--range 0.5 1.875 (", "0.5", "1.875"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", c.log);
        std::vector<std::string> options = {"--range"};
        options.insert(options.end(), c.range.begin(), c.range.end());
        options.insert(options.end(), {"--bins", "2", "--time-step", "10", "--temperature", "300", "--quiet"});
        const RunResult run = runPulldistWith(folder.path(), options);
        ASSERT_EQ(run.status, 0) << run.err;
        // On standard output, with the results, for a script to reuse.
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        const std::vector<TextRow> rows = readTableText(folder / "work_distributions/pmfErrorsAndFriction.txt");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows.front().at("x_i"), c.firstEdge);
        EXPECT_EQ(rows.back().at("x_end"), c.lastEdge);
    }
    TemporaryFolder still;
    writeFile(still / "FR.txt", "1 1 0 0 0 0\n1 1 0 0 0 0\n");
    const RunResult none = runPulldistWith(still.path(), {"--range", "auto", "--bins", "2", "--time-step", "10"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("--range auto finds no range in FR.txt: no line of the inputs moves the coordinate; give "
                            "the range as --range START END"),
              std::string::npos)
        << none.err;
}

// More pulls at more edges than the table of the pulls keeps (each line here
// longer than a bin, 34,000 pulls at 1,001 edges): the table is not written
// and the run says why; the averages are in pmfOneWay.txt all the same.
TEST(RealPulls, ATableOfPullsTooLargeToKeepIsNotWrittenAndSaidToBe) {
    TemporaryFolder folder;
    std::string log;
    for (int pull = 0; pull < 34000; ++pull) log += "-0.001 0.0005 0.1 0 0 0\n0.0005 1.001 1 0 0 0\n";
    writeFile(folder / "FR.txt", log);
    const RunResult run = runPulldistWith(folder.path(), {"--range", "0", "1", "--bins", "1000", "--time-step", "1",
                                                          "--work-bins", "1", "--velocity-bins", "1", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("work_distributions/pullWorks.txt is not written: its 34000 pulls at 1001 edges would "
                           "hold 3.4e+07 works, more than the 3.36e+07 it keeps"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fileExists(folder / "work_distributions/pullWorks.txt"));
    const std::vector<TextRow> rows = readTableText(folder / "work_distributions/pmfOneWay.txt");
    ASSERT_EQ(rows.size(), 1001u);
    EXPECT_EQ(rows.back().at("sweeps"), "34000");
}

}  // namespace
