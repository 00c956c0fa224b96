// A small version of the proof of the biases that no error bar shows
// (bench/proofBiases.py), on simulated runs whose PMF is known: forward and
// reverse at different speeds, where PMF_wMean keeps a third of the
// dissipation and PMF_speedWeighted does not; and one-way pulls with a slow
// hidden coordinate that start before the range, where the estimates from
// the pulls' own start hold and those from the first edge, built from the
// file's meanWork and SD_work, do not.
//
// PULLDIST_PHYSICS_SEED=N in the environment moves every seed by N.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "resultTables.h"
#include "runHelpers.h"
#include "simulatedRuns.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

constexpr double kT = 0.0019872041 * 300;

struct Simulated {
    RunResult run;
    ExactPmf exact;
    std::vector<NumberRow> statistics;
    std::vector<TextRow> oneWayText;
    std::vector<NumberRow> oneWay;
};

Simulated simulatedAndAnalysed(const std::string& options, const std::vector<std::string>& analysis,
                               std::uint64_t seed) {
    TemporaryFolder folder;
    Simulated s;
    std::string command;
    if (runSimulator(folder.path(), options + " --seed " + std::to_string(seed + seedShift()), &command) != 0) {
        ADD_FAILURE() << "pulldist-simulate failed: " << command;
        return s;
    }
    s.run = runPulldistWith(folder.path(), analysis, "", 120);
    if (s.run.status != 0) {
        ADD_FAILURE() << "pulldist failed on seed " << seed << ": " << s.run.err;
        return s;
    }
    s.exact = ExactPmf(folder / "exactPMF.txt");
    s.statistics = readTable(folder / "work_distributions/pmfErrorsAndFriction.txt");
    s.oneWayText = readTableText(folder / "work_distributions/pmfOneWay.txt");
    s.oneWay = readTable(folder / "work_distributions/pmfOneWay.txt");
    return s;
}

const std::vector<std::string> analysedRange = {"--range", "2.5",         "7.5", "--bins",
                                                "25",      "--time-step", "10",  "--quiet"};

// Forward at 500 Å/ns, back at 250, over the double well, lambda's grids
// between the bin edges: at the end of the range PMF_wMean lies on average
// more than three of its errors above the exact PMF, PMF_speedWeighted within
// three of its own in every run, and the run says which to use.
TEST(BiasesPhysics, UnequalSpeedsBiasPmfWMeanAndNotThePmfWeightedBySpeed) {
    double biased = 0;
    const int runs = 4;
    for (std::uint64_t seed = 1; seed <= runs; ++seed) {
        const Simulated s =
            simulatedAndAnalysed("--from 1.9975 --to 8.00125 --speed 500 --reverse-speed 250 --cycles 200 --substeps 4",
                                 analysedRange, 100 + seed);
        ASSERT_FALSE(s.statistics.empty());
        const NumberRow& last = s.statistics.back();
        const double truth = s.exact.at(last.at("x_end")) - s.exact.at(s.statistics.front().at("x_i"));
        biased += (last.at("PMF_wMean_end") - truth) / last.at("SE_PMF_cycles_end") / runs;
        EXPECT_LT(std::fabs(last.at("PMF_speedWeighted_end") - truth) / last.at("SE_PMF_speedWeighted_cycles_end"), 3)
            << "seed " << seed;
        EXPECT_NE(s.run.err.find("ran at different speeds"), std::string::npos) << s.run.err;
    }
    EXPECT_GT(biased, 3);
}

// 150 pulls at 200 Å/ns from equilibrium at 1.5 Å, analysed from 2.5 Å, with
// a hidden coordinate that relaxes over 8 ps: by 2.5 Å it lags behind the
// pull. Over the runs the cumulant estimate at the end of the range, from the
// pulls' start, lies within its noise of the exact PMF; the same estimate of
// the works from the first edge, meanWork - SD_work^2 / 2kT, lies above it,
// by far more than the scatter of the two's difference between runs (they
// come from the same pulls).
TEST(BiasesPhysics, PullsThatStartBeforeTheRangeAreEstimatedFromTheirStart) {
    std::vector<double> fromStart, fromFirstEdge, errors;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        std::vector<std::string> analysis = analysedRange;
        analysis.insert(analysis.end(), {"--temperature", "300"});
        const Simulated s = simulatedAndAnalysed(
            "--one-way --from 1.5 --to 7.6 --speed 200 --cycles 150 --substeps 4 --hidden-coordinate 8 "
            "--hidden-spring 0.35",
            analysis, 200 + seed);
        ASSERT_FALSE(s.oneWay.empty());
        std::size_t last = 0;
        for (std::size_t i = 0; i < s.oneWayText.size(); ++i) {
            if (s.oneWayText[i].at("direction") == "forward") last = i;
        }
        const NumberRow& end = s.oneWay[last];
        const double truth = s.exact.at(end.at("x_i")) - s.exact.at(s.oneWay.front().at("x_i"));
        fromStart.push_back(end.at("PMF_cumulant") - truth);
        fromFirstEdge.push_back(end.at("meanWork") - end.at("SD_work") * end.at("SD_work") / (2 * kT) - truth);
        errors.push_back(end.at("SE_PMF_cumulant"));
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (const double x : v) sum += x;
        return sum / static_cast<double>(v.size());
    };
    const double n = static_cast<double>(errors.size());
    // The error of the mean of the runs' deviations.
    const double noise = mean(errors) / std::sqrt(n);
    EXPECT_LT(std::fabs(mean(fromStart)), 3 * noise) << mean(fromStart) / kT << " kT";
    std::vector<double> apart;
    for (std::size_t k = 0; k < errors.size(); ++k) apart.push_back(fromFirstEdge[k] - fromStart[k]);
    const double m = mean(apart);
    double squares = 0;
    for (const double d : apart) squares += (d - m) * (d - m);
    const double scatter = std::sqrt(squares / (n - 1) / n);
    EXPECT_GT(m, 4 * scatter) << m / kT << " kT apart, +- " << scatter / kT;
}

}  // namespace
