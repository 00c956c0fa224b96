// Whole runs of what a run says beyond the PMF of the pulling coordinate:
// the PMF of the pulled coordinate (--spring), D from one-way pulls, the plan
// for the next run (--target-error) and the run record's account of them;
// the same bytes on one thread and on four. And a small version of the
// physics of bench/proofMolecule.py: with a soft spring the Hummer-Szabo
// estimate covers the landscape's own PMF, which the PMF of lambda does not.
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

constexpr double kT = 0.0019872041 * 300;

// Forward pulls of the mirrored landscape, mirrored back about `about`: the
// reverse pulls of the landscape (every coordinate x to 2 about - x, every
// force to its negative, so that each line's work is the same).
void writeMirrored(const std::string& from, const std::string& to, double about) {
    std::ifstream in(from);
    std::ofstream out(to);
    char text[256];
    for (double x1, x2, F, xx1, xx2, FF; in >> x1 >> x2 >> F >> xx1 >> xx2 >> FF;) {
        std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g %.17g %.17g\n", about - x1, about - x2, -F,
                      -about - xx1, -about - xx2, -FF);
        out << text;
    }
}

// One-way pulls from 3.1 to 6.9 Å each way over the double well with a soft
// spring, as F.txt and R.txt in `folder`.
void pullBothWays(const TemporaryFolder& folder, const std::string& pulls, std::uint64_t seed) {
    const std::string common = "--one-way --from 3.1 --to 6.9 --spring 3 --speed 200 --timestep 2 --substeps 4 "
                               "--cycles " + pulls + " --seed ";
    ASSERT_EQ(runSimulator(folder / "f", common + std::to_string(seed)), 0);
    ASSERT_EQ(runSimulator(folder / "r", common + std::to_string(seed + 1000) + " --tilt -0.3"), 0);
    writeFile(folder / "F.txt", readFile(folder / "f/FR.txt"));
    writeMirrored(folder / "r/FR.txt", folder / "R.txt", 5);
}

std::vector<std::string> pulledAnalysis(const std::string& output, const std::string& threads) {
    return {"--range", "3.1", "6.9", "--bins", "19", "--time-step", "2", "--quiet", "--temperature", "300",
            "--spring", "3", "--input", "F.txt", "R.txt", "--output", output, "--threads", threads};
}

TEST(MoleculeRun, ThePulledCoordinatesFileTheSameOnOneThreadAndOnFour) {
    TemporaryFolder folder;
    pullBothWays(folder, "20", 11);
    const RunResult one = runPulldistWith(folder.path(), pulledAnalysis("one", "1"), "", 60);
    ASSERT_EQ(one.status, 0) << one.err;
    const RunResult four = runPulldistWith(folder.path(), pulledAnalysis("four", "4"), "", 60);
    ASSERT_EQ(four.status, 0) << four.err;
    std::vector<std::string> header;
    const std::vector<TextRow> rows = readTableText(folder / "one/work_distributions/pmfPulledCoordinate.txt", &header);
    EXPECT_EQ(header, (std::vector<std::string>{"z", "PMF_forward", "SE_forward", "PMF_reverse", "SE_reverse",
                                                "PMF_bidirectional", "SE_bidirectional", "samples",
                                                "effectivePulls"}));
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[0].at("z"), "3.2");
    EXPECT_EQ(rows[0].at("PMF_bidirectional"), "0");
    for (const char* file : {"pmfPulledCoordinate.txt", "pmfOneWay.txt", "diffusionProfile.txt"}) {
        EXPECT_EQ(readFile(folder / ("one/work_distributions/" + std::string(file))),
                  readFile(folder / ("four/work_distributions/" + std::string(file))))
            << file;
    }
    EXPECT_NE(one.err.find("one/work_distributions/pmfPulledCoordinate.txt: the PMF of the pulled coordinate z = "
                           "lambda - f/K, K = 3 kcal/mol/Angstrom^2 (Hummer-Szabo), from 20 forward sweeps and 20 "
                           "reverse sweeps"),
              std::string::npos)
        << one.err;
    EXPECT_NE(one.err.find("the data support the bidirectional estimate"), std::string::npos) << one.err;
    const std::string record = readFile(folder / "one/work_distributions/run.json");
    EXPECT_NE(record.find("\"spring\": 3.0"), std::string::npos);
    EXPECT_NE(record.find("\"work_distributions/pmfPulledCoordinate.txt\""), std::string::npos);
}

// One direction alone: the other two estimates are NaN, and the run says
// which it supports; --spring needs kT.
TEST(MoleculeRun, OneDirectionAloneAndWhatTheOptionNeeds) {
    TemporaryFolder folder;
    pullBothWays(folder, "5", 21);
    std::vector<std::string> arguments = pulledAnalysis("out", "2");
    arguments.erase(arguments.begin() + 14);  // R.txt
    const RunResult run = runPulldistWith(folder.path(), arguments, "", 60);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TextRow> rows = readTableText(folder / "out/work_distributions/pmfPulledCoordinate.txt");
    EXPECT_EQ(rows[3].at("PMF_reverse"), "nan");
    EXPECT_EQ(rows[3].at("SE_bidirectional"), "nan");
    EXPECT_NE(rows[3].at("PMF_forward"), "nan");
    EXPECT_NE(run.err.find("the data support the forward estimate"), std::string::npos) << run.err;

    const RunResult refused = runPulldistWith(folder.path(), {"--spring", "3", "--quiet"}, "", 20);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--spring gives the PMF of the pulled coordinate, whose estimate needs kT: give "
                               "--temperature too"),
              std::string::npos)
        << refused.err;
    const RunResult zero = runPulldistWith(folder.path(), {"--spring", "0"}, "", 20);
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("the value \"0\" of --spring is not valid: expected a spring constant above 0"),
              std::string::npos)
        << zero.err;
}

// One-way pulls on a flat landscape: D from their dissipation, the kind of
// run said in the profile and the friction over the range, its line; and the
// plan for a target error, on standard output and in the run record.
TEST(MoleculeRun, DFromOneWayPullsAndAPlanForTheNextRun) {
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--one-way --from 2.5 --to 4.5 --barrier 0 --speed 1000 --cycles 300 "
                                          "--timestep 2 --substeps 2 --seed 4"),
              0);
    const RunResult run = runPulldistWith(folder.path(), {"--range", "2.5", "4.5", "--bins", "10", "--time-step", "2",
                                                          "--quiet", "--temperature", "300", "--target-error", "0.02"},
                                          "", 60);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TextRow> text = readTableText(folder / "work_distributions/diffusionProfile.txt");
    const std::vector<NumberRow> rows = readTable(folder / "work_distributions/diffusionProfile.txt");
    ASSERT_EQ(rows.size(), 10u);
    std::size_t resolved = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(text[i].at("kind"), "oneWayForward");
        if (rows[i].at("resolved") == 1) {
            ++resolved;
            // D = 1 Å²/ps = 1000 Å²/ns; 300 pulls give it to some 30 %.
            EXPECT_GT(rows[i].at("diffusion"), 500) << i;
            EXPECT_LT(rows[i].at("diffusion"), 2000) << i;
        }
    }
    EXPECT_GE(resolved, 5u);
    const std::vector<TextRow> range = readTableText(folder / "work_distributions/frictionOverRange.txt");
    ASSERT_EQ(range.size(), 1u);
    EXPECT_EQ(range[0].at("kind"), "oneWayForward");
    EXPECT_NE(run.out.find("Friction over 2.5 to 4.5 Angstrom: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("from one-way pulls (linear response"), std::string::npos) << run.out;
    const std::size_t plan = run.out.find("Plan for --target-error 0.02 kcal/mol: ");
    ASSERT_NE(plan, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("forward pulls at 1000 Angstrom/ns; this run: 300 forward pulls", plan), std::string::npos)
        << run.out;
    const std::string record = readFile(folder / "work_distributions/run.json");
    EXPECT_NE(record.find("\"nextRun\": {"), std::string::npos);
    EXPECT_NE(record.find("\"kind\": \"oneWayForward\""), std::string::npos);
    EXPECT_NE(record.find("\"equilibration\": {"), std::string::npos);

    const RunResult refused = runPulldistWith(folder.path(), {"--target-error", "0.1", "--quiet"}, "", 20);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--target-error plans from the dissipation in units of kT: give --temperature too"),
              std::string::npos)
        << refused.err;
}

// A small version of the proof: four runs of 60 pulls each way with the soft
// spring (k = 3, thermal width 0.45 Å, which lowers the barrier of lambda's
// PMF by some 0.8 kcal/mol). The bidirectional G(z) lies within 2 SE of the
// landscape's own PMF in most bins, far more often than lambda's PMF lies
// within 2 of its SE of U; its error is the smallest of the three.
double landscape(double x) {
    const double s = (x - 5) / 1.5;
    return 2 * (s * s - 1) * (s * s - 1) + 0.3 * (x - 5);
}

// -kT ln of the mean of exp(-U/kT) over the bin: what the estimate on a bin
// of U's smooth stretches estimates to within a few thousandths of kT.
double binnedLandscape(double from, double to) {
    double sum = 0;
    const int n = 400;
    for (int i = 0; i < n; ++i) sum += std::exp(-landscape(from + (i + 0.5) * (to - from) / n) / kT);
    return -kT * std::log(sum / n);
}

TEST(MoleculePhysics, ASoftSpringsPulledCoordinateCoversTheLandscapeWhereLambdasPmfDoesNot) {
    std::size_t within = 0, all = 0, lambdaWithin = 0, lambdaAll = 0;
    double seBoth = 0, seForward = 0, seReverse = 0;
    for (std::uint64_t seed = 31; seed < 35; ++seed) {
        TemporaryFolder folder;
        pullBothWays(folder, "60", seed);
        const RunResult run = runPulldistWith(folder.path(), pulledAnalysis("out", "2"), "", 60);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<NumberRow> rows = readTable(folder / "out/work_distributions/pmfPulledCoordinate.txt");
        const double origin = binnedLandscape(3.1, 3.3);
        for (std::size_t j = 1; j < rows.size(); ++j) {
            const double z = rows[j].at("z");
            const double exact = binnedLandscape(z - 0.1, z + 0.1) - origin;
            within += std::fabs(rows[j].at("PMF_bidirectional") - exact) <= 2 * rows[j].at("SE_bidirectional");
            ++all;
            seBoth += rows[j].at("SE_bidirectional");
            seForward += rows[j].at("SE_forward");
            seReverse += rows[j].at("SE_reverse");
        }
        const std::vector<TextRow> text = readTableText(folder / "out/work_distributions/pmfOneWay.txt");
        const std::vector<NumberRow> oneWay = readTable(folder / "out/work_distributions/pmfOneWay.txt");
        for (std::size_t i = 1; i < oneWay.size(); ++i) {
            if (text[i].at("direction") != "forward" || !(oneWay[i].at("SE_PMF_exponential") > 0)) continue;
            const double exact = landscape(oneWay[i].at("x_i")) - landscape(3.1);
            lambdaWithin += std::fabs(oneWay[i].at("PMF_exponential") - exact) <= 2 * oneWay[i].at("SE_PMF_exponential");
            ++lambdaAll;
        }
    }
    const double share = static_cast<double>(within) / static_cast<double>(all);
    const double lambdaShare = static_cast<double>(lambdaWithin) / static_cast<double>(lambdaAll);
    EXPECT_GE(share, 0.80) << within << " of " << all;
    EXPECT_LE(lambdaShare, 0.5) << lambdaWithin << " of " << lambdaAll;
    EXPECT_LT(seBoth, seForward);
    EXPECT_LT(seBoth, seReverse);
}

}  // namespace
