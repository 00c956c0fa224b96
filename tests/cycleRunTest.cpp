// Whole runs that follow the pulling cycles: the errors clustered on cycles
// and on inputs, the PMF of each input and its convergence on a log small
// enough to work out by hand; the bootstrap, the same on any number of
// threads and for a seed; the cycles left out by --skip-cycles; and the
// warnings and refusals that go with them.
//
// The hand-checked log: group 2 at 0, bins 1 wide from 0 to 2, a time step of
// 15625 fs (1/64 ns), every step 0.5 long (32 Å/ns), so that a step's scaled
// work is its force forward and minus its force reverse. A cycle steps
// forward through bin 0 and bin 1 and back through bin 1 and bin 0, with the
// scaled works
//   cycle   F0  F1  R1  R0
//     1      1   2   0   1     (a.txt)
//     2      3   2   2   1     (a.txt)
//     3      1   4   2   3     (b.txt)
//     4      3   4   0   3     (c.txt)
// and cycle 1 holds one more step in each bin and direction with the scaled
// work 100: with one work bin the range ends there and the half-open
// histogram leaves it out, so that every other step counts. The means are
// F0 2, F1 3, R1 1, R0 2: the PMF is 0, 0 and 1 at x = 0, 1 and 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "resultTables.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

std::string cycleLines(double f0, double f1, double r1, double r0, bool withTopSteps = false) {
    const auto number = [](double v) { return std::to_string(v); };
    std::string s = "0.25 0.75 " + number(f0) + " 0 0 0\n";
    if (withTopSteps) s += "0.25 0.75 100 0 0 0\n";
    s += "1.25 1.75 " + number(f1) + " 0 0 0\n";
    if (withTopSteps) s += "1.25 1.75 100 0 0 0\n";
    s += "1.75 1.25 " + number(-r1) + " 0 0 0\n";
    if (withTopSteps) s += "1.75 1.25 -100 0 0 0\n";
    s += "0.75 0.25 " + number(-r0) + " 0 0 0\n";
    if (withTopSteps) s += "0.75 0.25 -100 0 0 0\n";
    return s;
}

const std::vector<std::string> handOptions = {"--range", "0",     "2",        "--bins",          "2",
                                              "--time-step", "15625", "--work-bins", "1", "--velocity-bins",
                                              "1",       "--stages", "3",     "--fractions", "0",   "--quiet"};

struct HandRun {
    TemporaryFolder folder;
    RunResult run;
    HandRun(std::vector<std::string> extra = {}) {
        writeFile(folder / "a.txt", cycleLines(1, 2, 0, 1, true) + cycleLines(3, 2, 2, 1));
        writeFile(folder / "b.txt", cycleLines(1, 4, 2, 3));
        writeFile(folder / "c.txt", cycleLines(3, 4, 0, 3));
        std::vector<std::string> options = handOptions;
        options.insert(options.end(), {"--input", "a.txt", "b.txt", "c.txt"});
        options.insert(options.end(), extra.begin(), extra.end());
        run = runPulldistWith(folder.path(), options);
    }
    std::vector<Row> table(const char* name) const { return readTable(folder / ("work_distributions/" + std::string(name))); }
};

TEST(CycleRun, EveryNewColumnAsWorkedOutByHand) {
    const HandRun hand;
    ASSERT_EQ(hand.run.status, 0) << hand.run.err;
    // The steps of the top of each range are said to be left out, and nothing else.
    EXPECT_EQ(hand.run.err.rfind("pulldist: warning: 4 work histograms lost more than 1 % of their steps", 0), 0u)
        << hand.run.err;
    EXPECT_EQ(hand.run.err.find('\n'), hand.run.err.size() - 1) << hand.run.err;
    const std::vector<Row> s = hand.table("pmfErrorsAndFriction.txt");
    ASSERT_EQ(s.size(), 2u);
    for (const Row& r : s) {
        EXPECT_EQ(r.at("stepsForward"), 4) << "the steps at the top of the range are left out";
        EXPECT_EQ(r.at("cycles"), 4);
        EXPECT_EQ(r.at("clusters"), 4);
        EXPECT_EQ(r.at("cyclesPerCluster"), 1);
    }
    EXPECT_EQ(s[0].at("PMF_wMean"), 0);
    EXPECT_EQ(s[1].at("PMF_wMean_end"), 1);
    // (S_c - m n_c) / N per cluster: F0 -1, 1, -1, 1; R0 -1, -1, 1, 1;
    // F1 -1, -1, 1, 1; R1 -1, 1, 1, -1, all over 4. psi at x = 1 is
    // 0, 1/4, -1/4, 0 and at x = 2 0, 0, -1/4, 1/4: both give 4/3 * 1/8 =
    // 1/6. W_d of bin 0 moves by -1/4, 0, 0, 1/4 and of bin 1 by -1/4, 0,
    // 1/4, 0: 1/6 each; the friction's error is that over 32 Å/ns and 1 Å.
    const double sixth = std::sqrt(1.0 / 6);
    EXPECT_EQ(s[0].at("SE_PMF_cycles"), 0);
    EXPECT_DOUBLE_EQ(s[0].at("SE_PMF_cycles_end"), sixth);
    EXPECT_DOUBLE_EQ(s[1].at("SE_PMF_cycles"), sixth);
    EXPECT_DOUBLE_EQ(s[1].at("SE_PMF_cycles_end"), sixth);
    for (const Row& r : s) {
        EXPECT_DOUBLE_EQ(r.at("SE_dissipatedWork_cycles"), sixth);
        EXPECT_DOUBLE_EQ(r.at("SE_friction_cycles"), sixth / 32);
    }
    // The inputs as clusters: a.txt holds cycles 1 and 2. Their shifts of the
    // means: F0 0, -1/4, 1/4; R0 -1/2, 1/4, 1/4; F1 -1/2, 1/4, 1/4; R1 0,
    // 1/4, -1/4; psi 1/4, -1/4, 0 at x = 1 and 0, -1/4, 1/4 at x = 2:
    // 3/2 * 1/8 = 3/16 at both.
    EXPECT_EQ(s[0].at("SE_PMF_inputs"), 0);
    EXPECT_DOUBLE_EQ(s[1].at("SE_PMF_inputs"), std::sqrt(3.0) / 4);
    EXPECT_DOUBLE_EQ(s[1].at("SE_PMF_inputs_end"), std::sqrt(3.0) / 4);

    // The PMF of each input alone, at x = 0, 1 and 2.
    const std::vector<Row> byInput = hand.table("pmfByInput.txt");
    ASSERT_EQ(byInput.size(), 3u);
    const double expected[3][3] = {{0, 0.5, 1}, {0, -1, 0}, {0, 0, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(byInput[i].at("x"), static_cast<double>(i));
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(byInput[i].at("PMF_input" + std::to_string(f + 1)), expected[f][i]) << "input " << f << ", x " << i;
        }
    }

    // Convergence over the four clusters: the first one alone has no error;
    // the first two (cycles 1, 2) give 0.5 and 1, with psi -1/4, 1/4 at x = 1
    // (2 * 1/8: 1/2) and 0, 0 at x = 2; the first three 0 and 2/3; the second
    // half (cycles 3, 4) -0.5 and 1 with errors 1/2 and 1.
    const std::vector<Row> c = hand.table("pmfConvergence.txt");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[2].at("PMF_first25"), 1);
    EXPECT_TRUE(std::isnan(c[2].at("SE_first25")));
    EXPECT_EQ(c[1].at("PMF_first50"), 0.5);
    EXPECT_DOUBLE_EQ(c[1].at("SE_first50"), 0.5);
    EXPECT_EQ(c[2].at("SE_first50"), 0);
    EXPECT_DOUBLE_EQ(c[2].at("PMF_first75"), 2.0 / 3);
    EXPECT_EQ(c[2].at("PMF_all"), 1);
    EXPECT_DOUBLE_EQ(c[2].at("SE_all"), sixth);
    EXPECT_EQ(c[1].at("PMF_secondHalf"), -0.5);
    EXPECT_DOUBLE_EQ(c[1].at("SE_secondHalf"), 0.5);
    EXPECT_DOUBLE_EQ(c[2].at("SE_secondHalf"), 1);
}

TEST(CycleRun, LeftOutCyclesCountNothingAndAnInputLeftOutWholeIsNamed) {
    // Two cycles of every input left out: all of b.txt and c.txt, and a.txt's
    // two. Nothing is left: the run stops.
    const HandRun none({"--skip-cycles", "2"});
    EXPECT_EQ(none.run.status, 1);
    EXPECT_NE(none.run.err.find("--skip-cycles 2 leaves out every step: the inputs hold fewer pulling cycles: a.txt "
                                "(2 cycles), b.txt (1 cycle) and c.txt (1 cycle)"),
              std::string::npos)
        << none.run.err;
    EXPECT_FALSE(fileExists(none.folder / "work_distributions/workPeaksAndAverages.txt"));

    // One: a.txt's cycle 2 alone is counted, the other inputs are named.
    const HandRun one({"--skip-cycles", "1"});
    ASSERT_EQ(one.run.status, 0) << one.run.err;
    EXPECT_NE(one.run.err.find("warning: --skip-cycles 1 leaves out the whole of 2 inputs, which hold no more cycles: "
                               "b.txt (1 cycle) and c.txt (1 cycle)"),
              std::string::npos)
        << one.run.err;
    const std::vector<Row> s = one.table("pmfErrorsAndFriction.txt");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("stepsForward"), 1);
    EXPECT_EQ(s[0].at("cycles"), 1);
    // Cycle 2: F0 3, R0 1, F1 2, R1 2, so the PMF is 1 over both bins.
    EXPECT_EQ(s[1].at("PMF_wMean"), 1);
    EXPECT_EQ(s[1].at("PMF_wMean_end"), 1);
    // The inputs left out whole are no replicas: no error between inputs
    // rests on one, and the run says so.
    EXPECT_EQ(s[0].at("inputsInError"), 0);
    EXPECT_NE(one.run.err.find("warning: 2 inputs gave no counted step in the range: b.txt and c.txt (a log in "
                               "another unit, or one that --skip-cycles leaves out whole?); they are no replica of "
                               "the others, and the other one is too few for SE_PMF_inputs (it needs 3), which is NaN"),
              std::string::npos)
        << one.run.err;
}

// Cycles left out that leave no step in the range stop the run after its
// first counting pass, as a log without such steps stops after stage 1,
// and an earlier run's results stay.
TEST(CycleRun, CyclesLeftOutThatLeaveNoStepInTheRangeStopTheRun) {
    TemporaryFolder folder;
    writeFile(folder / "a.txt", cycleLines(1, 2, 0, 1, true) + cycleLines(3, 2, 2, 1));
    std::vector<std::string> options = handOptions;
    options.insert(options.end(), {"--input", "a.txt"});
    ASSERT_EQ(runPulldistWith(folder.path(), options).status, 0);
    const std::string earlier = readFile(folder / "work_distributions/pmfErrorsAndFriction.txt");
    // Cycle 2 moved out of the range: 10 Angstrom up.
    std::string later = cycleLines(1, 2, 0, 1, true);
    for (const char* line : {"10.25 10.75 3 0 0 0\n", "11.25 11.75 2 0 0 0\n", "11.75 11.25 -2 0 0 0\n",
                                    "10.75 10.25 -1 0 0 0\n"}) {
        later += line;
    }
    writeFile(folder / "a.txt", later);
    options.insert(options.end(), {"--skip-cycles", "1"});
    const RunResult run = runPulldistWith(folder.path(), options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--skip-cycles 1 leaves no step of a.txt wholly inside any position bin of the range 0 to "
                           "2 (bin size 1): the steps inside it all lie in the cycles left out"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(folder / "work_distributions/pmfErrorsAndFriction.txt"), earlier);
}

// A replica whose steps all lie outside the range (a log in pm among logs in
// Angstrom) is named and left out of the error between inputs, which the
// three others make as they do alone.
TEST(CycleRun, AnInputWithoutACountedStepIsNamedAndNoReplica) {
    const HandRun three;
    ASSERT_EQ(three.run.status, 0) << three.run.err;
    TemporaryFolder folder;
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) writeFile(folder / f, readFile(three.folder / f));
    writeFile(folder / "pm.txt", "25 75 1 0 0 0\n75 25 -1 0 0 0\n125 175 1 0 0 0\n");
    std::vector<std::string> options = handOptions;
    options.insert(options.end(), {"--input", "a.txt", "pm.txt", "b.txt", "c.txt"});
    const RunResult run = runPulldistWith(folder.path(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: 1 input gave no counted step in the range: pm.txt (a log in another unit, or "
                           "one that --skip-cycles leaves out whole?); it is no replica of the others, and "
                           "SE_PMF_inputs of work_distributions/pmfErrorsAndFriction.txt rests on the other 3"),
              std::string::npos)
        << run.err;
    const std::vector<Row> alone = three.table("pmfErrorsAndFriction.txt");
    const std::vector<Row> with = readTable(folder / "work_distributions/pmfErrorsAndFriction.txt");
    ASSERT_EQ(with.size(), alone.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        EXPECT_EQ(with[i].at("inputsInError"), 3);
        EXPECT_EQ(with[i].at("SE_PMF_inputs_end"), alone[i].at("SE_PMF_inputs_end")) << "bin " << i;
    }
}

// A longer simulated run, read in several chunks: every result file the same
// on 1 and 4 threads, with and without a bootstrap; a seed draws the same
// resamples again and another seed others.
TEST(CycleRun, TheSameOnAnyNumberOfThreadsAndForASeed) {
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--cycles 30 --speed 2000 --from 2.4 --to 7.6"), 0);
    const std::vector<std::string> answers = {"--range", "2.5", "7.5", "--bins", "25", "--time-step", "10", "--quiet"};
    const auto resultsOf = [&](std::vector<std::string> options, const std::string& into) {
        options.insert(options.begin(), answers.begin(), answers.end());
        options.insert(options.end(), {"--output", into, "--input", "FR.txt"});
        const RunResult run = runPulldistWith(folder.path(), options, "", 60);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& f : filesBelow(folder / into)) {
            if (f.find('/') != std::string::npos && !isRunRecord(f)) files.push_back({f, readFile(folder / into + "/" + f)});
        }
        return std::make_pair(files, run.err);
    };
    const auto plainOne = resultsOf({"--threads", "1"}, "plain1");
    const auto plainFour = resultsOf({"--threads", "4"}, "plain4");
    EXPECT_EQ(plainOne.first, plainFour.first);
    ASSERT_EQ(plainOne.first.size() + 1, resultFilesOfARun(25));

    const std::vector<std::string> boot = {"--bootstrap", "200", "--seed", "12345", "--bootstrap-profiles"};
    std::vector<std::string> one = boot, four = boot;
    one.insert(one.end(), {"--threads", "1"});
    four.insert(four.end(), {"--threads", "4"});
    const auto bootOne = resultsOf(one, "boot1");
    const auto bootFour = resultsOf(four, "boot4");
    ASSERT_EQ(bootOne.first.size() + 1, resultFilesOfARun(25) + 2);
    EXPECT_EQ(bootOne.first, bootFour.first);
    EXPECT_NE(bootOne.second.find("pulldist: bootstrap: 200 resamples of 30 clusters of 1 pulling cycle, drawn with "
                                  "the seed 12345 (--seed 12345 draws them again)"),
              std::string::npos)
        << bootOne.second;
    std::vector<std::string> other = boot;
    other[3] = "54321";
    const auto bootOther = resultsOf(other, "other");
    ASSERT_EQ(bootOther.first.size(), bootOne.first.size());
    for (std::size_t k = 0; k < bootOne.first.size(); ++k) {
        const bool resampled = bootOne.first[k].first.find("Bootstrap") != std::string::npos;
        EXPECT_EQ(bootOther.first[k].second == bootOne.first[k].second, !resampled) << bootOne.first[k].first;
    }
}

// The diffusion profile's interval and the friction's verdict rest on the
// cycle error once the run has 20 clusters, and on the traversal error below.
TEST(CycleRun, TheDiffusionProfileQuotesTheCycleErrorFromTwentyClustersOn) {
    for (const int cycles : {19, 20}) {
        TemporaryFolder folder;
        ASSERT_EQ(runSimulator(folder.path(), "--cycles " + std::to_string(cycles) + " --speed 2000 --from 2.4 --to 7.6"),
                  0);
        const RunResult run = runPulldistWith(
            folder.path(), {"--range", "2.5", "7.5", "--bins", "25", "--time-step", "10", "--temperature", "300", "--quiet"},
            "", 60);
        ASSERT_EQ(run.status, 0) << run.err;
        const bool overCycles = cycles >= 20;
        EXPECT_NE(run.out.find(overCycles ? "; errors clustered on 20 clusters of whole pulling cycles"
                                          : "; errors over traversals (those clustered on whole pulling cycles need at "
                                            "least 20 clusters; the run has 19)"),
                  std::string::npos)
            << run.out;
        const std::vector<Row> s = readTable(folder / "work_distributions/pmfErrorsAndFriction.txt");
        const std::vector<Row> d = readTable(folder / "work_distributions/diffusionProfile.txt");
        ASSERT_EQ(d.size(), s.size());
        const double kT = 0.0019872041 * 300;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double error = s[i].at(overCycles ? "SE_friction_cycles" : "SE_friction");
            EXPECT_EQ(d[i].at("errorOverCycles"), overCycles ? 1 : 0);
            EXPECT_DOUBLE_EQ(d[i].at("D_low"), kT / (s[i].at("friction") + 1.96 * error)) << cycles << " cycles, bin " << i;
            EXPECT_EQ(s[i].at("frictionResolved"), s[i].at("friction") - 1.96 * error > 0 ? 1 : 0);
        }
    }
}

TEST(CycleRun, AResampledPmfPerColumnAndIntervalsThatHoldTheEstimate) {
    const HandRun hand({"--bootstrap", "50", "--seed", "1", "--bootstrap-profiles"});
    ASSERT_EQ(hand.run.status, 0) << hand.run.err;
    const std::vector<Row> profiles = hand.table("pmfBootstrapProfiles.txt");
    ASSERT_EQ(profiles.size(), 3u);
    ASSERT_EQ(profiles[0].size(), 51u);  // x and 50 resamples
    const std::vector<Row> b = hand.table("pmfBootstrap.txt");
    ASSERT_EQ(b.size(), 2u);
    // Each resample is the PMF of four clusters drawn from the run's: the
    // intervals lie within the values the profiles hold.
    double lowest = 1e300, highest = -1e300;
    for (int k = 1; k <= 50; ++k) {
        const double v = profiles[2].at("PMF_" + std::to_string(k));
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LE(lowest, b[1].at("PMF_end_low"));
    EXPECT_GE(highest, b[1].at("PMF_end_high"));
    EXPECT_LE(b[1].at("PMF_end_low"), 1);
    EXPECT_GE(b[1].at("PMF_end_high"), 1);
    EXPECT_TRUE(std::isnan(b[0].at("diffusion_low"))) << "no temperature, no D";

    // Profiles without a bootstrap are refused as a bad option.
    const HandRun refused({"--bootstrap-profiles"});
    EXPECT_EQ(refused.run.status, 2);
    EXPECT_NE(refused.run.err.find("--bootstrap-profiles writes the PMFs of a bootstrap: it needs --bootstrap N"),
              std::string::npos)
        << refused.run.err;
}

// A bootstrap needs two clusters of cycles with a counted step: a log of one
// cycle forms no resample, so neither its intervals nor its resampled PMFs
// are written, the run says why, and an earlier run's files of those names
// are named as not going with these results.
TEST(CycleRun, ABootstrapThatFormsNoResampleWritesNeitherOfItsFiles) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", cycleLines(1, 2, 0, 1, true));
    ASSERT_EQ(::mkdir((folder / "work_distributions").c_str(), 0775), 0);
    writeFile(folder / "work_distributions/pmfBootstrapProfiles.txt", "x  PMF_1\n0  0\n");
    std::vector<std::string> options = handOptions;
    options.insert(options.end(), {"--bootstrap", "20", "--seed", "3", "--bootstrap-profiles"});
    const RunResult run = runPulldistWith(folder.path(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fileExists(folder / "work_distributions/pmfBootstrap.txt"));
    EXPECT_EQ(readFile(folder / "work_distributions/pmfBootstrapProfiles.txt"), "x  PMF_1\n0  0\n");
    EXPECT_NE(run.err.find("no bootstrap: it resamples whole clusters of pulling cycles, and 1 cluster holds a "
                           "counted step; work_distributions/pmfBootstrap.txt is not written"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("work_distributions/pmfBootstrapProfiles.txt is from an earlier run: this run wrote "
                           "none (it writes one with --bootstrap-profiles)"),
              std::string::npos)
        << run.err;
}

// Two halves of one run that do not share their PMF: the first 30 cycles on a
// landscape tilted four times as steeply as the last 30, as a system that had
// not settled would give. The warning names where the halves part; two halves of
// one landscape say nothing.
TEST(CycleRun, HalvesThatDisagreeAreWarnedOf) {
    for (const char* firstTilt : {"1.2", "0.3"}) {
        SCOPED_TRACE(firstTilt);
        TemporaryFolder folder;
        for (const auto& [dir, tilt, seed] : {std::tuple<const char*, const char*, int>{"early", firstTilt, 1},
                                              {"late", "0.3", 2}}) {
            ASSERT_EQ(runSimulator(folder / dir, std::string("--cycles 30 --speed 2000 --from 2.39 --to 7.61 --tilt ") +
                                                     tilt + " --seed " + std::to_string(seed)),
                      0);
        }
        const RunResult run = runPulldistWith(folder.path(), {"--range", "2.5", "7.5", "--bins", "25", "--time-step",
                                                              "10", "--quiet", "--input", "early/FR.txt", "late/FR.txt"},
                                              "", 60);
        ASSERT_EQ(run.status, 0) << run.err;
        const bool drifts = std::string(firstTilt) == "1.2";
        const std::size_t warned = run.err.find("of the pulling cycles lies apart from that of the second half: by ");
        EXPECT_EQ(warned != std::string::npos, drifts) << run.err;
        if (drifts) {
            EXPECT_NE(run.err.find("pulldist: warning: PMF_wMean from the first quarter of the pulling cycles"),
                      std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("the first quarter is the first 15 cycles of the 2 inputs in order, and "
                                   "--skip-cycles N leaves out the first N cycles of each input"),
                      std::string::npos)
                << run.err;
            // The warning says what --skip-cycles auto would leave out, as the
            // convergence file does; each input is in equilibrium on its own
            // landscape, so that leaving out cycles at their starts is no cure.
            const std::vector<Row> c = readTable(folder / "work_distributions/pmfConvergence.txt");
            const Row& last = c.back();
            EXPECT_EQ(last.at("skippedCycles"), 0);
            const long autoSkip = std::lround(last.at("autoSkipCycles"));
            EXPECT_LE(autoSkip, 5);
            EXPECT_NE(run.err.find(autoSkip == 0 ? std::string("--skip-cycles auto would leave out no cycle")
                                                 : "--skip-cycles auto would leave out the first " +
                                                       std::to_string(autoSkip) + " cycles of every input"),
                      std::string::npos)
                << run.err;
            // The halves' PMFs differ by about (1.2 - 0.3) (x - 2.5): by the end far beyond their errors.
            EXPECT_GT((last.at("PMF_first50") - last.at("PMF_secondHalf")) /
                          std::hypot(last.at("SE_secondHalf"), last.at("SE_first50")),
                      3);
        }
    }
}

// One input of 40 cycles whose first ten pull bin 0 forward with 3 more
// work than the rest, a transient at the start; the works of every cycle
// scatter by 1. The first quarter lies far from the second half, in the
// second half's error, and the warning says what --skip-cycles leaves it out.
TEST(CycleRun, ATransientAtTheStartIsNamedWithTheCyclesToLeaveOut) {
    TemporaryFolder folder;
    std::string log = cycleLines(2, 2, 1, 1, true);
    for (int c = 1; c < 40; ++c) log += cycleLines(2 + (c % 2 ? 1 : -1) + (c < 10 ? 3 : 0), 2, 1, 1);
    writeFile(folder / "FR.txt", log);
    const RunResult run = runPulldistWith(folder.path(), handOptions);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("pulldist: warning: PMF_wMean from the first quarter of the pulling cycles lies apart from "
                           "that of the second half: by "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" standard errors of the second half at x = 1, more than the "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("that Student's t allows for its 20 clusters (see work_distributions/pmfConvergence.txt)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("; --skip-cycles 10 leaves out the first quarter (10 cycles)"), std::string::npos)
        << run.err;
    // Without the transient: no warning.
    std::string steady = cycleLines(2, 2, 1, 1, true);
    for (int c = 1; c < 40; ++c) steady += cycleLines(2 + (c % 2 ? 1 : -1), 2, 1, 1);
    writeFile(folder / "FR.txt", steady);
    const RunResult calm = runPulldistWith(folder.path(), handOptions);
    ASSERT_EQ(calm.status, 0) << calm.err;
    EXPECT_EQ(calm.err.find("second half"), std::string::npos) << calm.err;
}

}  // namespace

namespace {

// A log whose first cycles were pulled over a landscape tilted four times as
// steeply, as a system that had not settled would give, then 40 cycles of the
// settled one, in one input: --skip-cycles auto finds the start in stage 1,
// says what it leaves out, and writes exactly what --skip-cycles N with that
// N writes; on the settled cycles alone it leaves out few.
TEST(CycleRun, SkipCyclesAutoLeavesOutTheStartAsSkipCyclesNWould) {
    TemporaryFolder folder;
    for (const auto& [dir, options] :
         {std::pair<const char*, const char*>{"early", "--cycles 6 --tilt 1.2 --seed 1"},
          {"late", "--cycles 40 --tilt 0.3 --seed 2"}}) {
        ASSERT_EQ(runSimulator(folder / dir, std::string("--speed 2000 --from 2.39 --to 7.61 ") + options), 0);
    }
    writeFile(folder / "FR.txt", readFile(folder / "early/FR.txt") + readFile(folder / "late/FR.txt"));
    const std::vector<std::string> common = {"--range", "2.5", "7.5", "--bins", "25", "--time-step", "10", "--quiet"};
    const auto runWith = [&](const std::string& out, const std::string& skip) {
        std::vector<std::string> options = common;
        options.insert(options.end(), {"--output", out, "--skip-cycles", skip});
        return runPulldistWith(folder.path(), options, "", 60);
    };
    const RunResult found = runWith("auto", "auto");
    ASSERT_EQ(found.status, 0) << found.err;
    const std::string said = "note: --skip-cycles auto leaves out the first ";
    const std::size_t at = found.err.find(said);
    ASSERT_NE(at, std::string::npos) << found.err;
    const long skip = std::stol(found.err.substr(at + said.size()));
    EXPECT_GE(skip, 4);
    EXPECT_LE(skip, 8);
    const Row last = readTable(folder / "auto/work_distributions/pmfConvergence.txt").back();
    EXPECT_EQ(last.at("skippedCycles"), skip);
    EXPECT_EQ(last.at("autoSkipCycles"), skip);
    EXPECT_GE(last.at("statisticalInefficiency"), 1);

    const RunResult given = runWith("given", std::to_string(skip));
    ASSERT_EQ(given.status, 0) << given.err;
    const std::vector<std::string> files = filesBelow(folder / "auto");
    EXPECT_EQ(files, filesBelow(folder / "given"));
    for (const std::string& file : files) {
        // The lock names the process that held it, and the run record the
        // arguments and the time of the run.
        if (file == ".pulldist.lock" || isRunRecord(file)) continue;
        EXPECT_EQ(readFile(folder / ("auto/" + file)), readFile(folder / ("given/" + file))) << file;
    }

    writeFile(folder / "FR.txt", readFile(folder / "late/FR.txt"));
    const RunResult settled = runWith("settled", "auto");
    ASSERT_EQ(settled.status, 0) << settled.err;
    EXPECT_LE(readTable(folder / "settled/work_distributions/pmfConvergence.txt").back().at("autoSkipCycles"), 4);
}

}  // namespace
