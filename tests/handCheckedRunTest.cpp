// Whole runs on a trajectory small enough to follow by hand. Group 2 stays at
// 0 without force, so the coordinate is x1 and the work (x2 - x1) * F. With a
// time step of 15625 fs (1/64 ns) and bins 1 wide every value is exact:
//   A  0.25  -> 0.5    F 1    v 16   work 0.25  scaled work 1
//   B  0.5   -> 0.625  F 4    v 8    work 0.5   scaled work 4
//   C  0.125 -> 0.625  F 5    v 32   work 2.5   scaled work 5
//   D  0.75  -> 0.5    F -2   v -16  work 0.5   scaled work 2
// and steps that cross an edge, start on one, or come from lines without
// numbers, which no bin takes. The bin from 0 to 1 holds A, B and C one way
// and D the other; the bin from 1 to 2 holds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

const char* const trajectory =
    "0.25 0.5 1 0 0 0\n"
    "0.5 0.625 4 0 0 0\n"
    "0.125 0.625 5 0 0 0\n"
    "0.75 0.5 -2 0 0 0\n"
    "0.5 1.5 1 0 0 0\n"
    "1 1.25 1 0 0 0\n"
    "x1 x2 F xx1 xx2 FF\n"
    "\n";

std::string g18(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.18g", v);
    return text;
}

// ABC's histograms after three stages with fraction 0: velocities [8, 32) in
// entries of 12, scaled works [1, 5) in entries of 2; C sets both upper ends
// and so is never counted. D's ranges have zero width and count nothing.
const std::string abcVelocity[] = {"14  2   2", "26  0   0"};  // A and B: works 0.75 over weights 0.375
const std::string abcWork[] = {"2  1", "4  1"};
const std::string dVelocity[] = {"-16  0   0", "-16  0   0"};
const std::string dWork[] = {"2  0", "2  0"};
// A bin that no step reached lays out its sentinels downwards.
const std::string emptyVelocity[] = {"1500000  0   0", "-1500000  0   0"};
const std::string emptyWork[] = {"500000  0", "-500000  0"};

std::string abcStatistics() {
    // Mean (1 + 4) / 2; midpoints 2 and 4 lie -0.5 and 1.5 from it.
    const double sd = std::sqrt(0.5 * 0.5 + 1.5 * 1.5) / 2;
    const double mu3 = (-0.5 * (0.5 * 0.5) + 1.5 * (1.5 * 1.5)) / 2;
    const double s = std::sqrt(2.0) * sd;
    return "2.5   " + g18(sd) + "   " + g18(mu3 / (s * (s * s)));
}

const std::string nothing = "0   -nan   -nan";

const std::string velocityHeader = "vForward   wForward   vForwardCount   vReverse   wReverse   vReverseCount \n";
const std::string workHeader = "wForward   wForwardCount  wReverse   wReverseCount\n";
const std::string summaryHeader =
    "x_i  PMF_wMean  PMF_wMode   wForwardMean SDwForward wForwardSkewness  wReverseMean SDwReverse "
    "wReverseSkewness \n";

std::string sideBySide(const std::string* forward, const std::string* reverse, const char* separator) {
    return forward[0] + separator + reverse[0] + "\n" + forward[1] + separator + reverse[1] + "\n";
}

const std::string dialogue =
    "\nEnter the initial value of the range of reaction coordinate:  "
    "Enter the final value of the range of reaction coordinate:  "
    "How many bins do you want along this range of reaction coordinate?  "
    "Enter the length of the time-step used for this simulation (in femtoseconds): "
    "Enter the desired number of work bins for each position bin: "
    "Enter the desired number of velocity bins for each position bin: ";

std::string progressOfThreePasses() {
    // 8 lines, 124 bytes with their line feeds: percentages 1 to 8, one per line.
    std::string s =
        "\nStage 1 --> Reading from FR.txt to determine minimum and maximum \n"
        " work and velocity values in each bin ....\n";
    for (int stage = 1; stage <= 3; ++stage) {
        for (int p = 1; p <= 8; ++p) {
            s += stage == 1 ? "\r" : "\rStage " + std::to_string(stage) + " -->  ";
            s += std::to_string(p) + "% read..... ";
        }
    }
    return s;
}

TEST(HandCheckedRun, UpwardRangeWithAllAnswersOnOneLineAndAStageAnswerAskedAgain) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", trajectory);
    const RunResult run = runPulldist(folder.path(), "0 2 2 15625 2 2 2 3 0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The header is text and the empty line holds no number; the step from
    // 1 starts on an edge (one of the 8 in the range, half a step 0.125);
    // C, which set both upper ends in stage 1, is lost at the top of both
    // forward histograms; D's ranges have zero width, so nothing of the
    // reverse side is counted, and bin 0 has forward steps only, bin 1 none.
    // The velocity histograms' losses are no warning: they feed no statistic.
    EXPECT_EQ(run.err,
              "pulldist: warning: FR.txt: 1 line holds text and no number (the first is line 7: a header or a "
              "comment?); each is read as a step of six zeros\n"
              "pulldist: warning: FR.txt: 1 line holds fewer than six numbers (the first is line 8); the missing "
              "numbers read as 0\n"
              "pulldist: warning: FR.txt: 12.5 % of the steps in the range (1 of 8) start or end exactly on a bin "
              "edge, so they lie in no bin and are lost to every distribution; the log's positions lie on a grid "
              "that meets the edges, and edges moved by half a step (0.12) avoid it: --range 0.12 2.12\n"
              "pulldist: warning: 2 position bins have no counted steps in both directions: 0 to 1 (forward only) "
              "and 1 to 2 (no counted step); the PMF cannot continue across such a bin, whose increment is unknown: "
              "pmfErrorsAndFriction.txt gives the PMF up to x = 0, where the first of them starts, and NaN beyond, "
              "while the summary's PMF_wMean takes the empty direction's mean work as 0 from there on; choose the "
              "range inside the sweep of the pulling coordinate, where every bin is crossed both ways\n"
              "pulldist: warning: 2 work histograms lost more than 1 % of their steps, which lie exactly on the "
              "upper end of the range, outside the half-open last entry, and so are left out of the mean work: bin 0 "
              "to 1 work, forward: 33.3 % and bin 0 to 1 work, reverse: 100.0 %; fewer bins, or a log written more "
              "often (more lines to a bin), leave fewer steps on the top of a range\n");
    EXPECT_EQ(maskSeconds(run.out), dialogue + "\n Bin size = 1\n\n" +
                                        "\nEnter the desired number of stages (minimum of 3): "
                                        "\nEnter the desired number of stages (minimum of 3): "
                                        "Enter the fraction (of peak value) for stage 2 : " +
                                        progressOfThreePasses() + "\n\nDone!\nAnd it took N seconds to do it!\n\n");

    EXPECT_EQ(readFile(folder / "velocity_distributions/Bin_0_to_1_Angstrom.txt"),
              velocityHeader + sideBySide(abcVelocity, dVelocity, "  "));
    EXPECT_EQ(readFile(folder / "work_distributions/Bin_0_to_1_Angstrom.txt"),
              workHeader + sideBySide(abcWork, dWork, "   "));
    EXPECT_EQ(readFile(folder / "velocity_distributions/Bin_1_to_2_Angstrom.txt"),
              velocityHeader + sideBySide(emptyVelocity, emptyVelocity, "  "));
    EXPECT_EQ(readFile(folder / "work_distributions/Bin_1_to_2_Angstrom.txt"),
              workHeader + sideBySide(emptyWork, emptyWork, "   "));
    // Bin 0 adds (2.5 - 0) / 2 to the mean estimate and (2 - 0) / 2 to the mode estimate.
    EXPECT_EQ(readFile(folder / "work_distributions/workPeaksAndAverages.txt"),
              summaryHeader + "0  0   0   " + abcStatistics() + "   " + nothing + "\n" + "1  1.25   1   " + nothing +
                  "   " + nothing + "\n");
    // FR.txt, the lock file and eleven result files.
    EXPECT_EQ(filesBelow(folder.path()),
              (std::vector<std::string>{".pulldist.lock", "FR.txt", "velocity_distributions/Bin_0_to_1_Angstrom.txt",
                                        "velocity_distributions/Bin_1_to_2_Angstrom.txt",
                                        "work_distributions/Bin_0_to_1_Angstrom.txt",
                                        "work_distributions/Bin_1_to_2_Angstrom.txt",
                                        "work_distributions/pmfByInput.txt",
                                        "work_distributions/pmfConvergence.txt",
                                        "work_distributions/pmfErrorsAndFriction.txt",
                                        "work_distributions/pmfOneWay.txt",
                                        "work_distributions/pullWorks.txt",
                                        "work_distributions/run.json",
                                        "work_distributions/workPeaksAndAverages.txt"}));
}

TEST(HandCheckedRun, DownwardRangeSwapsTheDirectionsAndTheBinOrder) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", trajectory);
    const RunResult run = runPulldist(folder.path(), "2\n0\n2\n15625\n2\n2\n3\n0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\n Bin size = -1\n\n"), std::string::npos);
    // Bin 0 runs from 2 down to 1 and saw nothing; bin 1 from 1 down to 0,
    // where D is now the forward step and A, B, C the reverse ones.
    EXPECT_EQ(readFile(folder / "velocity_distributions/Bin_1_to_0_Angstrom.txt"),
              velocityHeader + sideBySide(dVelocity, abcVelocity, "  "));
    EXPECT_EQ(readFile(folder / "work_distributions/Bin_1_to_0_Angstrom.txt"),
              workHeader + sideBySide(dWork, abcWork, "   "));
    EXPECT_EQ(readFile(folder / "work_distributions/Bin_2_to_1_Angstrom.txt"),
              workHeader + sideBySide(emptyWork, emptyWork, "   "));
    EXPECT_EQ(readFile(folder / "work_distributions/workPeaksAndAverages.txt"),
              summaryHeader + "2  0   0   " + nothing + "   " + nothing + "\n" + "1  0   0   " + nothing + "   " +
                  abcStatistics() + "\n");
}

}  // namespace
