// Whole runs with one-way estimates: work_distributions/pmfOneWay.txt of a
// log small enough to follow by hand, the same bytes from one thread and
// from several and from run to run, and what the run says about one-way
// data on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "resultTables.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

constexpr double kT = 0.0019872041 * 300;

// Group 2 stays at 0 without force: X = x1 and the work is (x2 - x1) F.
// Bins 0 to 1 and 1 to 2; every step is half a bin long, so that an edge
// inside a step takes half its work. The cumulative works C each sweep has
// done since its own start, and W since the first edge of the range, at the
// edges it passes, by hand (the estimates take C of a new pull, W of a sweep
// that began at a turn):
//   file a  forward sweep from -0.25, works 1 2 1 4 per step after the first
//           (1): C 0.5 at 0, 3 at 1, 7 at 2: W 0, 2.5, 6.5
//           it turns: reverse from 2.25, works 2 1 2 1 2: C 1 at 2, 4 at 1,
//           7 at 0: W 0, 3, 6
//           a jump back to -0.25: forward, works 0 1 1 1 1: C 0, 1.5, 3.5 and
//           W 0, 1.5, 3.5
//   file b  a new file, forward from -0.25, works 2 each: C 1, 5, W 0, 4; it
//           ends at 1.75
//   file c  a pull that starts inside the range, at 0.75: left out
const char* const fileA =
    "-0.25 0.25 2 0 0 0\n0.25 0.75 2 0 0 0\n0.75 1.25 4 0 0 0\n1.25 1.75 2 0 0 0\n1.75 2.25 8 0 0 0\n"
    "2.25 1.75 -4 0 0 0\n1.75 1.25 -2 0 0 0\n1.25 0.75 -4 0 0 0\n0.75 0.25 -2 0 0 0\n0.25 -0.25 -4 0 0 0\n"
    "-0.25 0.25 0 0 0 0\n0.25 0.75 2 0 0 0\n0.75 1.25 2 0 0 0\n1.25 1.75 2 0 0 0\n1.75 2.25 2 0 0 0\n";
const char* const fileB = "-0.25 0.25 4 0 0 0\n0.25 0.75 4 0 0 0\n0.75 1.25 4 0 0 0\n1.25 1.75 4 0 0 0\n";
const char* const fileC = "0.75 1.25 6 0 0 0\n1.25 1.75 6 0 0 0\n";

const std::vector<std::string> fixtureOptions = {
    "--range", "0", "2", "--bins", "2", "--time-step", "1000", "--work-bins", "4", "--velocity-bins", "4",
    "--stages", "3", "--fractions", "0", "--quiet", "--input", "a.log", "b.log", "c.log"};

using Row = TextRow;

// The rows of pmfOneWay.txt by column name, the header checked.
std::vector<Row> oneWayRows(const std::string& path) {
    std::vector<std::string> names;
    const std::vector<Row> rows = readTableText(path, &names);
    std::string header;
    for (const std::string& n : names) header += (header.empty() ? "" : "  ") + n;
    EXPECT_EQ(header,
              "x_i  direction  sweeps  meanWork  SD_work  PMF_cumulant  SE_PMF_cumulant  PMF_exponential  "
              "SE_PMF_exponential  effectivePulls  fewerThan10EffectivePulls");
    for (const Row& row : rows) EXPECT_EQ(row.size(), names.size());
    return rows;
}

double number(const Row& row, const char* column) {
    return std::strtod(row.at(column).c_str(), nullptr);
}

// What the manual gives of some works: mean, SD with n - 1,
// <W> - SD^2 / 2kT, -kT ln <exp(-W/kT)>, and (sum of exp(-W/kT))^2 / sum of
// exp(-2W/kT).
struct WorkFigures {
    double mean = 0, variance = 0, cumulant = 0, exponential = 0, effective = 0;
};
WorkFigures figuresOf(const std::vector<double>& works) {
    WorkFigures f;
    const double n = static_cast<double>(works.size());
    double boltzmann = 0, squares = 0;
    for (const double w : works) {
        f.mean += w / n;
        boltzmann += std::exp(-w / kT);
        squares += std::exp(-2 * w / kT);
    }
    for (const double w : works) f.variance += (w - f.mean) * (w - f.mean) / (n - 1);
    f.cumulant = f.mean - f.variance / (2 * kT);
    f.exponential = -kT * std::log(boltzmann / n);
    f.effective = boltzmann * boltzmann / squares;
    return f;
}

// The columns of one row: the mean and SD of the works W since the first
// edge, the estimates of the works C since each sweep's start less those of
// C at the first edge, the effective pulls of C.
void expectRow(const Row& row, double x, const char* direction, const std::vector<double>& works,
               const std::vector<double>& fromStart, const std::vector<double>& atFirstEdge) {
    SCOPED_TRACE(std::string(direction) + " at " + row.at("x_i"));
    EXPECT_EQ(number(row, "x_i"), x);
    EXPECT_EQ(row.at("direction"), direction);
    EXPECT_EQ(row.at("sweeps"), std::to_string(works.size()));
    const WorkFigures w = figuresOf(works), c = figuresOf(fromStart), first = figuresOf(atFirstEdge);
    EXPECT_DOUBLE_EQ(number(row, "meanWork"), w.mean);
    EXPECT_NEAR(number(row, "PMF_exponential"), c.exponential - first.exponential, 1e-14);
    EXPECT_DOUBLE_EQ(number(row, "effectivePulls"), c.effective);
    if (works.size() >= 2) {
        const double variance = w.variance;
        EXPECT_NEAR(number(row, "SD_work"), std::sqrt(variance), 1e-14);
        EXPECT_NEAR(number(row, "PMF_cumulant"), c.cumulant - first.cumulant, 1e-13);
        // Resampled whole sweeps: an error of 0 where every sweep has the
        // same work, above 0 where they differ.
        const bool spread = variance > 0;
        EXPECT_EQ(number(row, "SE_PMF_cumulant") > 0, spread);
        EXPECT_EQ(number(row, "SE_PMF_exponential") > 0, spread);
        EXPECT_TRUE(spread || number(row, "SE_PMF_cumulant") == 0);
    } else {
        for (const char* c : {"SD_work", "PMF_cumulant", "SE_PMF_cumulant", "SE_PMF_exponential"}) {
            EXPECT_TRUE(std::isnan(number(row, c))) << c;
        }
    }
}

TEST(OneWayRun, TheFileOfAFixtureHoldsTheHandComputedWorksAndEstimates) {
    TemporaryFolder folder;
    writeFile(folder / "a.log", fileA);
    writeFile(folder / "b.log", fileB);
    writeFile(folder / "c.log", fileC);
    std::vector<std::string> options = fixtureOptions;
    options.insert(options.end(), {"--temperature", "300"});
    const RunResult run = runPulldistWith(folder.path(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    // Steps both ways: the run says nothing about one-way data.
    EXPECT_EQ(run.err.find("one-way"), std::string::npos) << run.err;

    const std::vector<Row> rows = oneWayRows(folder / "work_distributions/pmfOneWay.txt");
    ASSERT_EQ(rows.size(), 6u);
    // The pulls after a jump back and the one of file b, which ends without
    // turning, are new pulls, taken from their own start; file a's first
    // sweep, which turns, and the reverse one, begun at that turn, from the
    // first edge.
    const std::vector<double> forwardAt0 = {0, 0, 1}, reverseAt2 = {0};
    expectRow(rows[0], 0, "forward", {0, 0, 0}, forwardAt0, forwardAt0);
    expectRow(rows[1], 1, "forward", {2.5, 1.5, 4}, {2.5, 1.5, 5}, forwardAt0);
    expectRow(rows[2], 2, "forward", {6.5, 3.5}, {6.5, 3.5}, forwardAt0);
    expectRow(rows[3], 0, "reverse", {6}, {6}, reverseAt2);
    expectRow(rows[4], 1, "reverse", {3}, {3}, reverseAt2);
    expectRow(rows[5], 2, "reverse", {0}, {0}, reverseAt2);
    // The shortest text of every number: the edges as answered, no trailing
    // digits of noise.
    const std::string text = readFile(folder / "work_distributions/pmfOneWay.txt");
    EXPECT_NE(text.find("\n0  forward  3  0  0  0  0  0  0  "), std::string::npos) << text;
    EXPECT_NE(text.find("\n1  forward  3  2.6666666666666665  "), std::string::npos) << text;

    // The table of the pulls: each sweep from its first edge, in line order,
    // its works at the edges it reached (c.log's pull, from inside the range,
    // is none of them).
    EXPECT_EQ(readFile(folder / "work_distributions/pullWorks.txt"),
              "pull  input  direction  x_start  x_end  reachedEnd  W_0  W_1  W_2\n"
              "1  1  forward  -0.25  2.25  1  0  2.5  6.5\n"
              "2  1  reverse  2.25  -0.25  1  6  3  0\n"
              "3  1  forward  -0.25  2.25  1  0  1.5  3.5\n"
              "4  2  forward  -0.25  1.75  0  0  4  nan\n");

    // Without a temperature the works are there, the estimates are not.
    const RunResult cold = runPulldistWith(folder.path(), fixtureOptions);
    ASSERT_EQ(cold.status, 0) << cold.err;
    const std::vector<Row> coldRows = oneWayRows(folder / "work_distributions/pmfOneWay.txt");
    ASSERT_EQ(coldRows.size(), 6u);
    EXPECT_EQ(coldRows[1].at("meanWork"), rows[1].at("meanWork"));
    EXPECT_EQ(coldRows[1].at("SD_work"), rows[1].at("SD_work"));
    for (const char* c : {"PMF_cumulant", "SE_PMF_cumulant", "PMF_exponential", "SE_PMF_exponential", "effectivePulls"}) {
        EXPECT_TRUE(std::isnan(number(coldRows[1], c))) << c;
    }
}

// A simulated one-way run, in `folder`.
void simulateOneWay(const TemporaryFolder& folder, const std::string& options) {
    std::string command;
    ASSERT_EQ(runSimulator(folder.path(), "--one-way " + options, &command), 0) << command;
}

std::vector<std::string> withOptions(std::vector<std::string> extra) {
    std::vector<std::string> o = {"--quiet", "--temperature", "300"};
    o.insert(o.end(), extra.begin(), extra.end());
    return o;
}

TEST(OneWayRun, TheSameBytesOnAnyNumberOfThreadsAndFromRunToRun) {
    TemporaryFolder folder;
    simulateOneWay(folder, "--cycles 30 --speed 1000 --seed 3");
    const std::string answers = readFile(folder / "answers.txt");
    const std::string file = folder / "work_distributions/pmfOneWay.txt";
    std::string first;
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--threads", "1"}, {"--threads", "4"}, {"--threads", "3"}}) {
        const RunResult run = runPulldistWith(folder.path(), withOptions(extra), answers);
        ASSERT_EQ(run.status, 0) << run.err;
        if (first.empty()) first = readFile(file);
        EXPECT_EQ(readFile(file), first) << extra[1] << " threads: " << firstDifference(readFile(file), first);
    }
    EXPECT_EQ(oneWayRows(file).size(), 26u);

    // --bootstrap without --seed: a fresh seed, said on standard error, and
    // the same bytes again when that seed is given, on other threads.
    const RunResult fresh = runPulldistWith(folder.path(), withOptions({"--bootstrap", "60", "--threads", "1"}), answers);
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const std::string drawn = readFile(file);
    const std::string said = "drawn with seed ";
    const std::size_t at = fresh.err.find(said);
    ASSERT_NE(at, std::string::npos) << fresh.err;
    const std::string seed = fresh.err.substr(at + said.size(), fresh.err.find(' ', at + said.size()) - at - said.size());
    const RunResult again =
        runPulldistWith(folder.path(), withOptions({"--bootstrap", "60", "--seed", seed, "--threads", "4"}), answers);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(file), drawn) << firstDifference(readFile(file), drawn);
    EXPECT_EQ(again.err.find(said), std::string::npos) << again.err;
    // Other resamples give other errors, not other estimates.
    const std::vector<Row> a = oneWayRows(file);
    const RunResult other =
        runPulldistWith(folder.path(), withOptions({"--bootstrap", "60", "--seed", "12345"}), answers);
    ASSERT_EQ(other.status, 0) << other.err;
    const std::vector<Row> b = oneWayRows(file);
    EXPECT_EQ(a[25].at("PMF_cumulant"), b[25].at("PMF_cumulant"));
    EXPECT_NE(a[25].at("SE_PMF_cumulant"), b[25].at("SE_PMF_cumulant"));
}

TEST(OneWayRun, OneWayDataAreSaidToBeSoAndUnreliableEstimatesNamedWithTheirX) {
    TemporaryFolder folder;
    simulateOneWay(folder, "--cycles 5 --speed 500 --seed 4");
    const std::string answers = readFile(folder / "answers.txt");
    const RunResult few = runPulldistWith(folder.path(), withOptions({}), answers);
    ASSERT_EQ(few.status, 0) << few.err;
    // The run ends with the free energy over the range and where the PMF is,
    // as a run back and forth ends with its friction.
    EXPECT_NE(few.out.find("One-way pulls (5 forward): the free energy from 2.5 to 7.5 Angstrom is "),
              std::string::npos)
        << few.out;
    EXPECT_NE(few.out.find("; the PMF is in work_distributions/pmfOneWay.txt (the PMF columns of "
                           "work_distributions/workPeaksAndAverages.txt are half the forward work, not a PMF)\n"),
              std::string::npos)
        << few.out;
    EXPECT_EQ(few.out.find("Friction"), std::string::npos) << few.out;
    // Said once: not again as 25 bins without steps in both directions.
    EXPECT_EQ(few.err.find("in both directions"), std::string::npos) << few.err;
    // Five pulls: one statement that the estimates rest on five, and no
    // advice to pull more slowly where the number of pulls, not the spread
    // of their works, is what leaves few to carry the average.
    EXPECT_NE(few.err.find("pmfOneWay.txt: the estimates of the forward pulls rest on 5 pulls, fewer than the 10"),
              std::string::npos)
        << few.err;
    EXPECT_EQ(few.err.find("the exponential average of the forward sweeps is unreliable"), std::string::npos)
        << few.err;

    // Without a temperature the run says what gives the one-way PMF.
    const RunResult cold = runPulldistWith(folder.path(), {"--quiet"}, answers);
    ASSERT_EQ(cold.status, 0) << cold.err;
    EXPECT_NE(cold.err.find("; --temperature gives the one-way PMF, in work_distributions/pmfOneWay.txt"),
              std::string::npos)
        << cold.err;
    EXPECT_EQ(cold.err.find("unreliable"), std::string::npos) << cold.err;
}

// Pulls over two bins from -0.25, each line half a bin long, with the force
// of pull p given by `force`.
std::string pullsOf(int pulls, double (*force)(int)) {
    std::string log;
    for (int p = 0; p < pulls; ++p) {
        for (int k = 0; k < 5; ++k) {
            const double x = -0.25 + 0.5 * k;
            char line[96];
            std::snprintf(line, sizeof line, "%g %g %g 0 0 0\n", x, x + 0.5, force(p));
            log += line;
        }
    }
    return log;
}

const std::vector<std::string> twoBinOptions = {
    "--range",         "0", "2",        "--bins", "2",           "--time-step", "1000",    "--work-bins",   "4",
    "--velocity-bins", "4", "--stages", "3",      "--fractions", "0",           "--quiet", "--temperature", "300"};

// 30 pulls, one of which does three times the work of the others: a skewness
// of about 5, but the exponential average, which the lone large work hardly
// moves, and the cumulant estimate agree within their errors, so nothing is
// said of them. A log that starts in the middle of a pull is left out and
// said to be.
TEST(OneWayRun, ASkewnessAloneIsNotSaidAndPullsThatStartInsideTheRangeAre) {
    TemporaryFolder folder;
    writeFile(folder / "pulls.log", pullsOf(30, [](int p) { return p == 0 ? 3.0 : 1.0; }));
    writeFile(folder / "late.log", fileC);
    std::vector<std::string> options = twoBinOptions;
    options.insert(options.end(), {"--input", "late.log", "pulls.log"});
    const RunResult run = runPulldistWith(folder.path(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("cumulant estimate"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("exponential average of the forward sweeps is unreliable"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 forward sweep starts inside the range (a log or file that begins in the middle of a "
                           "pull?) and is left out"),
              std::string::npos)
        << run.err;
    const std::vector<Row> rows = oneWayRows(folder / "work_distributions/pmfOneWay.txt");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].at("sweeps"), "30");
    EXPECT_GT(std::strtod(rows[1].at("SD_work").c_str(), nullptr), 0);
}

// 400 pulls, one in ten with a work of -2 kT per bin and the rest none: the
// exponential average follows the rare low works, the cumulant estimate of
// two moments cannot, and they part by more than the error of their
// difference from the first edge past x_0 on; the warning gives the file's
// own figures.
TEST(OneWayRun, EstimatesThatDisagreeBeyondTheirErrorsAreSaidWithTheirX) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", pullsOf(400, [](int p) { return p % 10 == 0 ? -1.2 : 0.0; }));
    const RunResult run = runPulldistWith(folder.path(), twoBinOptions);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> rows = oneWayRows(folder / "work_distributions/pmfOneWay.txt");
    ASSERT_EQ(rows.size(), 3u);
    const double cumulant = number(rows[1], "PMF_cumulant"), exponential = number(rows[1], "PMF_exponential");
    // Both come from the same works: their errors taken as independent would
    // leave them within three of each other, the error of their difference
    // does not.
    const double combined = std::hypot(number(rows[1], "SE_PMF_cumulant"), number(rows[1], "SE_PMF_exponential"));
    ASSERT_LT(std::fabs(cumulant - exponential), 3 * combined);
    char said[160];
    std::snprintf(said, sizeof said,
                  "disagree from x = 1 on (there %.3g and %.3g, more than 3 standard errors of their "
                  "difference, ",
                  cumulant, exponential);
    EXPECT_NE(run.err.find(std::string("pulldist: warning: work_distributions/pmfOneWay.txt: the cumulant estimate "
                                       "and the exponential average of the forward sweeps ") +
                           said),
              std::string::npos)
        << run.err;
}

// Resamples that cannot fit (those of the bootstrap over cycles or the
// one-way ones, whichever is found first) are refused before stage 1, naming
// the option; no result file is written.
TEST(OneWayRun, ABootstrapThatCannotFitIsRefusedBeforeTheFirstPass) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", fileA);
    const RunResult run = runPulldistWith(folder.path(), {"--range", "0", "2", "--bins", "100000", "--time-step",
                                                          "1000", "--work-bins", "1", "--velocity-bins", "1",
                                                          "--stages", "3", "--fractions", "0", "--temperature", "300",
                                                          "--bootstrap", "1000000"});
    EXPECT_EQ(run.status, 1);
    // The one budget names what takes the memory, the largest first.
    EXPECT_NE(run.err.find("pulldist: the run needs "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": the resamples of the one-way estimates (1000000 each way) "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" GB, the resampled values of --bootstrap 1000000 "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Stage 1"), std::string::npos) << run.out;
    EXPECT_FALSE(fileExists(folder / "work_distributions/pmfOneWay.txt"));
}

// As kT grows every Boltzmann weight nears 1 and the exponential average
// tends to the mean work (less var/2kT, as the cumulant estimate): at the
// highest temperature taken it agrees with the cumulant to 1e-6 of the
// works' spread, every pull counts, and its error is at least the mean's.
TEST(OneWayRun, TheExponentialAverageTendsToTheMeanWorkAsKTGrows) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", pullsOf(30, [](int p) { return 1 + 0.037 * (p % 11); }));
    const RunResult run = runPulldistWith(folder.path(), {"--range", "0", "2", "--bins", "2", "--time-step", "1000",
                                                          "--work-bins", "4", "--velocity-bins", "4", "--quiet",
                                                          "--temperature", "1e9"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> rows = oneWayRows(folder / "work_distributions/pmfOneWay.txt");
    ASSERT_EQ(rows.size(), 3u);
    const Row& end = rows[2];
    const double sd = number(end, "SD_work");
    ASSERT_GT(sd, 0);
    EXPECT_NEAR(number(end, "PMF_exponential"), number(end, "PMF_cumulant"), 1e-6 * sd);
    EXPECT_NEAR(number(end, "PMF_exponential"), number(end, "meanWork"), 1e-6 * sd);
    EXPECT_NEAR(number(end, "effectivePulls"), 30, 1e-6);
    // Its error: the larger of its bootstrap's, the cumulant's there, and the
    // floor, which tends to the mean's error sd / sqrt(n).
    const double floor = sd / std::sqrt(30.0);
    EXPECT_NEAR(number(end, "SE_PMF_exponential"), std::max(number(end, "SE_PMF_cumulant"), floor), 1e-6 * sd);
}

}  // namespace
