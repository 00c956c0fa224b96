// Whole runs on the biases that no error bar shows: a log with lines of zero
// length gives the statistics of the log without them; forward and reverse
// at different speeds give the speed-weighted PMF and a warning; a replica
// that disagrees with the others is named; inputs at two speeds give the PMF
// extrapolated to zero speed. Every fixture but the first is small enough to
// work out by hand.
//
// The hand-made logs: group 2 at 0, bins 1 wide from 0 to 2, a time step of
// 15625 fs (1/64 ns). A cycle crosses bin 0 and bin 1 forward and back, one
// line inside each bin and direction, centred in the bin: a line of length s
// moves at 64 s Angstrom/ns, and with the force F its scaled work is F
// forward and -F reverse. The first cycle of a log holds one more line in
// each bin and direction with the scaled work 100: with one work bin the
// range ends there and the half-open histogram leaves it out, so that every
// other line counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "resultTables.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

// One line inside bin `bin`, forward or reverse, of length s, with the
// scaled work W.
std::string lineIn(int bin, bool forward, double s, double W) {
    const double centre = bin + 0.5;
    char line[128];
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g 0 0 0\n", forward ? centre - s / 2 : centre + s / 2,
                  forward ? centre + s / 2 : centre - s / 2, forward ? W : -W);
    return line;
}

// One cycle: forward through bin 0 and bin 1 with lines of length sF and the
// scaled works F0, F1, back through bin 1 and bin 0 with lines of length sR
// and the scaled works R1, R0; `first` adds the lines on the top of the range.
std::string cycleOf(double sF, double sR, double F0, double F1, double R1, double R0, bool first = false) {
    std::string s = lineIn(0, true, sF, F0);
    if (first) s += lineIn(0, true, sF, 100);
    s += lineIn(1, true, sF, F1);
    if (first) s += lineIn(1, true, sF, 100);
    s += lineIn(1, false, sR, R1);
    if (first) s += lineIn(1, false, sR, 100);
    s += lineIn(0, false, sR, R0);
    if (first) s += lineIn(0, false, sR, 100);
    return s;
}

const std::vector<std::string> handOptions = {"--range", "0",           "2", "--bins",          "2", "--time-step",
                                              "15625",   "--work-bins", "1", "--velocity-bins", "1", "--stages",
                                              "3",       "--fractions", "0", "--quiet"};

std::vector<std::string> withInputs(std::vector<std::string> options, const std::vector<std::string>& extra) {
    options.insert(options.end(), extra.begin(), extra.end());
    return options;
}

// The same log with lines of zero length put in: after every fifth line, two
// after every 37th, and one before the first, each standing still where the
// line before it ended (lambda written with too few digits), with no work.
std::string withStillLines(const std::string& log) {
    std::istringstream in(log);
    std::string out, line;
    for (int k = 0; std::getline(in, line); ++k) {
        double x1, x2, F, xx1, xx2, FF;
        std::istringstream fields(line);
        fields >> x1 >> x2 >> F >> xx1 >> xx2 >> FF;
        char still[256];
        if (k == 0) {
            std::snprintf(still, sizeof still, "%.17g %.17g %.17g %.17g %.17g %.17g\n", x1, x1, F, xx1, xx1, FF);
            out += still;
        }
        out += line + "\n";
        std::snprintf(still, sizeof still, "%.17g %.17g %.17g %.17g %.17g %.17g\n", x2, x2, F, xx2, xx2, FF);
        if (k % 5 == 2) out += still;
        if (k % 37 == 0) out += std::string(still) + still;
    }
    return out;
}

// Every file a run writes but the velocity distributions, which count the
// lines of zero length as any velocity of 0, and the run record, which
// names the input by its size and contents.
std::vector<std::string> filesOfWork(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& f : filesBelow(folder)) {
        if (f.rfind("work_distributions/", 0) == 0 && !isRunRecord(f)) files.push_back(f);
    }
    return files;
}

TEST(BiasesRun, ALogWithLinesOfZeroLengthGivesTheStatisticsOfTheLogWithout) {
    TemporaryFolder plain, padded;
    ASSERT_EQ(runSimulator(plain.path(), "--cycles 40 --speed 1000 --seed 7"), 0);
    const std::string answers = readFile(plain / "answers.txt");
    const std::string log = readFile(plain / "FR.txt");
    writeFile(padded / "FR.txt", withStillLines(log));
    ASSERT_GT(readFile(padded / "FR.txt").size(), log.size() * 5 / 4);
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--quiet", "--temperature", "300", "--bootstrap", "40", "--seed", "5"},
          {"--quiet", "--skip-cycles", "10", "--threads", "4"}}) {
        SCOPED_TRACE(extra.back());
        const RunResult a = runPulldistWith(plain.path(), extra, answers);
        const RunResult b = runPulldistWith(padded.path(), extra, answers);
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        const std::vector<std::string> files = filesOfWork(plain.path());
        ASSERT_EQ(files, filesOfWork(padded.path()));
        ASSERT_GT(files.size(), 25u + 5u);
        for (const std::string& f : files) {
            const std::string with = readFile(padded / f), without = readFile(plain / f);
            EXPECT_TRUE(with == without) << f << ": " << firstDifference(with, without);
        }
        EXPECT_EQ(a.err.find("zero length"), std::string::npos) << a.err;
        EXPECT_NE(b.err.find(" counted lines of zero length in the range (lambda written with too few digits for "
                             "how far it moves from one line to the next) continue the traversal, the pulling cycle "
                             "and the sweep under way"),
                  std::string::npos)
            << b.err;
    }
    // The cycles are real ones: 40 cycles, of which --skip-cycles 10 leaves
    // out 10, not a sweep.
    const std::vector<Row> s = readTable(padded / "work_distributions/pmfErrorsAndFriction.txt");
    EXPECT_EQ(s[0].at("clusters"), 30);
}

// Forward at 32 Angstrom/ns, reverse at 16, with the works of linear
// response over a PMF that rises by 1 over bin 0 and falls by 0.5 over bin 1
// and a friction that dissipates 0.05 per Angstrom/ns per bin: forward
// scaled works 2.6 (+-0.1 from cycle to cycle) and 1.1, reverse -0.2 and 1.3.
// PMF_wMean rises by (2.6 + 0.2)/2 = 1.4 and by -0.1: it keeps a third of
// the dissipation of 1.2 per bin, 0.4 a bin; the speed-weighted increments
// (16 * 2.6 - 32 * -0.2)/48 = 1 and (16 * 1.1 - 32 * 1.3)/48 = -0.5 are the PMF's.
TEST(BiasesRun, UnequalSpeedsGiveTheSpeedWeightedPmfAndAWarning) {
    TemporaryFolder folder;
    std::string log;
    for (int c = 0; c < 40; ++c) log += cycleOf(0.5, 0.25, 2.6 + (c % 2 ? 0.1 : -0.1), 1.1, 1.3, -0.2, c == 0);
    writeFile(folder / "FR.txt", log);
    const RunResult run = runPulldistWith(folder.path(), handOptions);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> s = readTable(folder / "work_distributions/pmfErrorsAndFriction.txt");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("PMF_speedWeighted"), 0);
    EXPECT_NEAR(s[0].at("PMF_speedWeighted_end"), 1, 1e-13);
    EXPECT_NEAR(s[1].at("PMF_speedWeighted"), 1, 1e-13);
    EXPECT_NEAR(s[1].at("PMF_speedWeighted_end"), 0.5, 1e-13);
    EXPECT_NEAR(s[1].at("PMF_wMean_end"), 1.3, 1e-13);
    // Only F0 scatters: each cluster shifts its mean by +-0.1/40, a third of
    // which the speed-weighted increment takes (half for PMF_wMean).
    // (The scaled works 2.5 and 2.7 are not exact in binary: the errors
    // agree to some digits less than the last.)
    const double spread = std::sqrt(40.0 / 39 * 40), third = spread * 0.1 / 40 / 3;
    EXPECT_EQ(s[0].at("SE_PMF_speedWeighted_cycles"), 0);
    EXPECT_NEAR(s[0].at("SE_PMF_speedWeighted_cycles_end"), third, 1e-13 * third);
    EXPECT_NEAR(s[1].at("SE_PMF_speedWeighted_cycles"), third, 1e-13 * third);
    EXPECT_NEAR(s[1].at("SE_PMF_speedWeighted_cycles_end"), third, 1e-13 * third);
    EXPECT_NEAR(s[1].at("SE_PMF_cycles"), 1.5 * third, 1e-13 * third);
    EXPECT_NE(run.err.find("pulldist: warning: the forward and the reverse steps ran at different speeds (32 and 16 "
                           "Angstrom/ns on average in the bins up to x = 2): PMF_wMean, whose half difference "
                           "cancels the dissipation only at equal speeds, keeps (v_F - v_R)/(v_F + v_R) of it, 0.8 "
                           "kcal/mol at x = 2 ("),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" standard errors) and more than one standard error from x = 1 on; use PMF_speedWeighted "
                           "of work_distributions/pmfErrorsAndFriction.txt"),
              std::string::npos)
        << run.err;

    // At equal speeds the two PMFs agree and nothing is said.
    std::string even;
    for (int c = 0; c < 40; ++c) even += cycleOf(0.5, 0.5, 2.6 + (c % 2 ? 0.1 : -0.1), 1.1, 0.5, -0.2, c == 0);
    writeFile(folder / "FR.txt", even);
    const RunResult same = runPulldistWith(folder.path(), handOptions);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.err.find("different speeds"), std::string::npos) << same.err;
    for (const Row& r : readTable(folder / "work_distributions/pmfErrorsAndFriction.txt")) {
        EXPECT_NEAR(r.at("PMF_speedWeighted_end"), r.at("PMF_wMean_end"), 1e-13);
        EXPECT_NEAR(r.at("SE_PMF_speedWeighted_cycles_end"), r.at("SE_PMF_cycles_end"), 1e-15);
    }
}

// Three replicas of 20 cycles: a.txt and b.txt rise by (2 - 1)/2 over bin
// 0, c.txt, which holds 1 more work forward, by 1. The inputs scatter far
// more than their cycle errors allow, and c.txt is named.
TEST(BiasesRun, AReplicaThatDisagreesWithTheOthersIsNamed) {
    TemporaryFolder folder;
    // The scatter of each replica by +-0.1 in its own order: +-, -+, ++--.
    const struct {
        const char* name;
        double shift;
        int phase;
    } replicas[] = {{"a.txt", 0, 0}, {"b.txt", 0, 1}, {"c.txt", 1, 0}, {"d.txt", 0, 2}};
    for (const auto& r : replicas) {
        std::string log;
        for (int c = 0; c < 20; ++c) {
            const bool up = r.phase == 2 ? c % 4 < 2 : (c + r.phase) % 2 == 1;
            log += cycleOf(0.5, 0.5, 2 + r.shift + (up ? 0.1 : -0.1), 2, 1, 1, c == 0 && r.phase == 0);
        }
        writeFile(folder / r.name, log);
    }
    const RunResult run =
        runPulldistWith(folder.path(), withInputs(handOptions, {"--input", "a.txt", "b.txt", "c.txt"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("pulldist: warning: the 3 inputs scatter more than their errors allow: SE_PMF_inputs is "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("above 2.15, which 3 replicas in agreement exceed in 1 % of runs"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("c.txt differs most from the others, by "), std::string::npos) << run.err;

    // Three that agree: nothing said.
    const RunResult agree =
        runPulldistWith(folder.path(), withInputs(handOptions, {"--input", "a.txt", "b.txt", "d.txt"}));
    ASSERT_EQ(agree.status, 0) << agree.err;
    EXPECT_EQ(agree.err.find("scatter more"), std::string::npos) << agree.err;
}

// a.txt at 32 Angstrom/ns, b.txt at 16, over the PMF of the fixture above,
// with a dissipation that is not alike both ways: forward dG + g v + b v^2,
// reverse -dG + g v - b v^2 (g = 0.05, b = 1e-4), so that PMF_wMean keeps
// b v^2 per bin, 0.1024 at 32 and 0.0256 at 16: (4 G(16) - G(32)) / 3 is dG.
std::string dissipatingUnalike(double s, int cycles, bool first) {
    const double v = 64 * s, g = 0.05 * v, b = 1e-4 * v * v;
    std::string log;
    for (int c = 0; c < cycles; ++c) {
        log += cycleOf(s, s, 1 + g + b + (c % 2 ? 0.1 : -0.1), -0.5 + g + b, 0.5 + g - b, -1 + g - b, first && c == 0);
    }
    return log;
}

TEST(BiasesRun, InputsAtTwoSpeedsGiveThePmfExtrapolatedToZeroSpeed) {
    TemporaryFolder folder;
    writeFile(folder / "a.txt", dissipatingUnalike(0.5, 20, true));
    writeFile(folder / "b.txt", dissipatingUnalike(0.25, 20, false));
    const std::vector<std::string> options =
        withInputs(handOptions, {"--input", "a.txt", "b.txt", "--extrapolate-speed", "--threads", "1"});
    const RunResult run = runPulldistWith(folder.path(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> e = readTable(folder / "work_distributions/pmfSpeedExtrapolated.txt");
    ASSERT_EQ(e.size(), 3u);
    const double G[] = {0, 1, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(e[i].at("x"), static_cast<double>(i));
        EXPECT_EQ(e[i].at("speedSlow"), 16);
        EXPECT_EQ(e[i].at("speedFast"), 32);
        EXPECT_NEAR(e[i].at("PMF_slow"), G[i] + i * 0.0256, 1e-13);
        EXPECT_NEAR(e[i].at("PMF_fast"), G[i] + i * 0.1024, 1e-13);
        EXPECT_NEAR(e[i].at("PMF_extrapolated"), G[i], 1e-13);
        EXPECT_DOUBLE_EQ(e[i].at("SE_PMF_extrapolated"),
                         std::hypot(4.0 / 3 * e[i].at("SE_PMF_slow"), e[i].at("SE_PMF_fast") / 3));
    }
    // Each speed's error over its own 20 cycles, of which F0 scatters by +-0.1.
    const double slow = std::sqrt(20.0 / 19 * 20) * 0.1 / 20 / 2;
    EXPECT_NEAR(e[1].at("SE_PMF_slow"), slow, 1e-13 * slow);
    EXPECT_NE(run.err.find("pulldist: note: work_distributions/pmfSpeedExtrapolated.txt: the PMF extrapolated to zero "
                           "speed by the square of the speed, from the inputs at 16 Angstrom/ns (b.txt) and at 32 "
                           "Angstrom/ns (a.txt)"),
              std::string::npos)
        << run.err;
    // The same bytes of every file on four threads, the new columns and the
    // one-way file with its held first sweeps among them.
    std::vector<std::string> single = options, four = options;
    single.insert(single.end(), {"--temperature", "300"});
    four.back() = "4";
    four.insert(four.end(), {"--temperature", "300"});
    ASSERT_EQ(runPulldistWith(folder.path(), single).status, 0);
    std::vector<std::string> written;
    for (const std::string& f : filesOfWork(folder.path())) written.push_back(readFile(folder / f));
    ASSERT_EQ(runPulldistWith(folder.path(), four).status, 0);
    const std::vector<std::string> files = filesOfWork(folder.path());
    ASSERT_EQ(files.size(), written.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string now = readFile(folder / files[k]);
        EXPECT_TRUE(now == written[k]) << files[k] << ": " << firstDifference(now, written[k]);
    }

    // Inputs at one speed: a warning, and no file; the earlier run's is named.
    writeFile(folder / "c.txt", dissipatingUnalike(0.5, 20, false));
    const RunResult one =
        runPulldistWith(folder.path(), withInputs(handOptions, {"--input", "a.txt", "c.txt", "--extrapolate-speed"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.err.find("pulldist: warning: --extrapolate-speed: the inputs do not run at two speeds (a.txt 32 and "
                           "c.txt 32 Angstrom/ns)"),
              std::string::npos)
        << one.err;
    EXPECT_NE(one.err.find("work_distributions/pmfSpeedExtrapolated.txt is from an earlier run"), std::string::npos)
        << one.err;
}

}  // namespace
