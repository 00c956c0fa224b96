// The physics of the estimates, on simulated pulling runs whose answer is
// known: PMF_wMean follows the PMF computed by quadrature; the traversal-based
// error bars cover it as often as standard errors should, and the step-based
// ones do not; the dissipated work scatters between runs as its error says;
// and on a flat landscape the friction gives back the simulator's diffusion
// coefficient. Every check is also applied to the plausible wrong formulas,
// built from the file's other columns, and must reject them.
//
// PULLDIST_PHYSICS_SEED=N in the environment moves every seed by N, to try the
// checks on other runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "resultTables.h"
#include "runHelpers.h"
#include "simulatedRuns.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

constexpr double kT = 0.0019872041 * 300;  // kcal/mol at the simulator's 300 K

// The largest excess, in kT, of |estimate - exact| over the tolerance
// 3 sigma + 0.5 kT, where sigma is the standard error of the running sum from
// the standard errors of the mean works; <= 0 means the estimate passes.
double worstExcess(const std::vector<SummaryRow>& rows, const ExactPmf& exact, double sign, double factor) {
    double estimate = 0, variance = 0, worst = -1e300;
    const double origin = exact.at(rows.front().x);
    for (const SummaryRow& r : rows) {
        const double deviation = std::fabs(estimate - (exact.at(r.x) - origin));
        const double tolerance = 3 * std::sqrt(variance) + 0.5 * kT;
        worst = std::max(worst, (deviation - tolerance) / kT);
        estimate += sign * factor * (r.forwardMean - r.reverseMean);
        variance += (r.forwardError * r.forwardError + r.reverseError * r.reverseError) / 4;
    }
    return worst;
}

TEST(Physics, MeanWorkEstimateRecoversTheExactPmf) {
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--cycles 3"), 0);
    const RunResult run = runPulldist(folder.path(), readFile(folder / "answers.txt"), 300);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<SummaryRow> rows = readSummaryFile(folder / "work_distributions/workPeaksAndAverages.txt");
    const ExactPmf exact(folder / "exactPMF.txt");
    ASSERT_EQ(rows.size(), 25u);

    // The summary's own running sum is the one the check rebuilds.
    double running = 0;
    for (const SummaryRow& r : rows) {
        EXPECT_DOUBLE_EQ(r.pmfMean, running);
        running += (r.forwardMean - r.reverseMean) / 2;
    }
    EXPECT_LE(worstExcess(rows, exact, 1, 0.5), 0) << "PMF_wMean strays from the exact PMF";
    EXPECT_GT(worstExcess(rows, exact, -1, 0.5), 0) << "the check cannot tell a wrong sign";
    EXPECT_GT(worstExcess(rows, exact, 1, 1.0), 0) << "the check cannot tell a missing factor 1/2";
}

// ---------------------------------------------------------------------------
// Runs of the simulator whose statistics file is read back.

struct StatisticsRow {
    double x, pmf, sePmfSteps, sePmfTraversals;
    double traversalsForward, traversalsReverse, seForward, seReverse;
    double dissipatedWork, seDissipatedWork, meanSpeed, friction, seFriction;
};

std::vector<StatisticsRow> readStatistics(const std::string& path) {
    std::istringstream in(readFile(path));
    std::string line;
    std::getline(in, line);
    std::map<std::string, std::size_t> column;
    {
        std::istringstream names(line);
        std::string name;
        for (std::size_t i = 0; names >> name; ++i) column[name] = i;
    }
    std::vector<StatisticsRow> rows;
    while (std::getline(in, line)) {
        std::vector<double> v;
        std::istringstream fields(line);
        std::string field;
        while (fields >> field) v.push_back(std::strtod(field.c_str(), nullptr));
        auto at = [&](const char* name) {
            const auto it = column.find(name);
            return it == column.end() || it->second >= v.size() ? std::nan("") : v[it->second];
        };
        rows.push_back({at("x_i"), at("PMF_wMean"), at("SE_PMF_steps"), at("SE_PMF_traversals"),
                        at("traversalsForward"), at("traversalsReverse"), at("SE_wMeanForward_traversals"),
                        at("SE_wMeanReverse_traversals"), at("dissipatedWork"), at("SE_dissipatedWork"),
                        at("meanSpeed"), at("friction"), at("SE_friction")});
    }
    return rows;
}

struct AnalysedRun {
    std::uint64_t seed;
    std::vector<StatisticsRow> rows;
    ExactPmf exact;
};

// pulldist-simulate with `options` and the seed, then pulldist with `answers`.
AnalysedRun simulateAndAnalyse(const std::string& options, const std::string& answers, std::uint64_t seed) {
    TemporaryFolder folder;
    std::string simulate;
    AnalysedRun run{seed, {}, {}};
    if (runSimulator(folder.path(), options + " --seed " + std::to_string(seed), &simulate) != 0) {
        ADD_FAILURE() << "pulldist-simulate failed: " << simulate;
        return run;
    }
    const RunResult analysed = runPulldist(folder.path(), answers, 120);
    if (analysed.status != 0) {
        ADD_FAILURE() << "pulldist failed on seed " << seed << ": " << analysed.err;
        return run;
    }
    run.rows = readStatistics(folder / "work_distributions/pmfErrorsAndFriction.txt");
    run.exact = ExactPmf(folder / "exactPMF.txt");
    return run;
}

std::string seedsOf(const std::vector<AnalysedRun>& runs) {
    return runs.empty() ? "none"
                        : std::to_string(runs.front().seed) + " to " + std::to_string(runs.back().seed);
}

double rms(const std::vector<double>& z) {
    double sum = 0;
    for (double v : z) sum += v * v;
    return std::sqrt(sum / static_cast<double>(z.size()));
}

double shareWithinTwo(const std::vector<double>& z) {
    double within = 0;
    for (double v : z) within += std::fabs(v) <= 2 ? 1 : 0;
    return within / static_cast<double>(z.size());
}

// ---------------------------------------------------------------------------
// The PMF errors. A PMF error column is read through a function of the rows
// and the index of x_i, so that the wrong formulas can stand in for it.

using PmfError = std::function<double(const std::vector<StatisticsRow>&, std::size_t)>;

const PmfError fromTraversals = [](const std::vector<StatisticsRow>& rows, std::size_t i) {
    return rows[i].sePmfTraversals;
};
const PmfError fromSteps = [](const std::vector<StatisticsRow>& rows, std::size_t i) { return rows[i].sePmfSteps; };
// sqrt(sum over j < i of (SE_F^2 + SE_R^2)), the half left out.
const PmfError withoutTheHalf = [](const std::vector<StatisticsRow>& rows, std::size_t i) {
    double sum = 0;
    for (std::size_t j = 0; j < i; ++j) sum += rows[j].seForward * rows[j].seForward + rows[j].seReverse * rows[j].seReverse;
    return std::sqrt(sum);
};

struct PmfVerdict {
    double incrementShare, incrementRms, share, rmsDeviation;
    bool passes;
    std::string text;
};

// Two views of the deviations from the exact PMF, pooled over the runs. Per
// bin: the error of the increment PMF(x_i+1) - PMF(x_i) over its own standard
// error, sqrt(SE(x_i+1)^2 - SE(x_i)^2); the bins are nearly independent, so
// these are many samples and pin the size of the error bars down. And at
// every x_i but the first, where the PMF is 0 by definition: the deviation of
// the running sum over SE_PMF, correlated along a run, so judged more loosely.
// Standard errors give about 95 % within two of them and an RMS near 1.
PmfVerdict judgePmf(const std::vector<AnalysedRun>& runs, const PmfError& error) {
    std::vector<double> increments, deviations;
    for (const AnalysedRun& run : runs) {
        const std::vector<StatisticsRow>& rows = run.rows;
        const double origin = run.exact.at(rows.front().x);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const double deviation = rows[i].pmf - (run.exact.at(rows[i].x) - origin);
            deviations.push_back(deviation / error(rows, i));
            const double step = rows[i].pmf - rows[i - 1].pmf;
            const double exactStep = run.exact.at(rows[i].x) - run.exact.at(rows[i - 1].x);
            const double e0 = error(rows, i - 1), e1 = error(rows, i);
            increments.push_back((step - exactStep) / std::sqrt(e1 * e1 - e0 * e0));
        }
    }
    // Bounds: on 80 sets of seeds the traversal errors stayed inside them
    // (increments 92 to 98 % within 2 SE and RMS 0.92 to 1.11, the PMF 84 to
    // 99 % and RMS 0.82 to 1.36), the step-based errors outside (increments 59
    // to 70 %, RMS 2.0 to 2.4) and so the errors without the 1/2 (increments'
    // RMS 0.46 to 0.56).
    constexpr double leastIncrementShare = 0.85, incrementRmsLow = 0.8, incrementRmsHigh = 1.3;
    constexpr double leastShare = 0.75, rmsLow = 0.7, rmsHigh = 1.7;
    PmfVerdict v{shareWithinTwo(increments), rms(increments), shareWithinTwo(deviations), rms(deviations), false, ""};
    v.passes = v.incrementShare >= leastIncrementShare && v.incrementRms >= incrementRmsLow &&
               v.incrementRms <= incrementRmsHigh && v.share >= leastShare && v.rmsDeviation >= rmsLow &&
               v.rmsDeviation <= rmsHigh;
    std::ostringstream t;
    t << "increments within 2 SE: " << 100 * v.incrementShare << " % (at least " << 100 * leastIncrementShare
      << "), their RMS " << v.incrementRms << " (" << incrementRmsLow << " to " << incrementRmsHigh
      << "); PMF within 2 SE: " << 100 * v.share << " % (at least " << 100 * leastShare << "), RMS "
      << v.rmsDeviation << " (" << rmsLow << " to " << rmsHigh << "); " << increments.size()
      << " bins of the runs with seeds " << seedsOf(runs);
    v.text = t.str();
    return v;
}

// ---------------------------------------------------------------------------
// The error of the dissipated work, judged by the scatter of W_d between
// independent runs of the same model: about the ensemble mean, scaled by
// sqrt(R / (R - 1)), the deviations over SE_dissipatedWork have an RMS near 1.

using WorkError = std::function<double(const StatisticsRow&)>;

const WorkError workErrorColumn = [](const StatisticsRow& r) { return r.seDissipatedWork; };
const WorkError workErrorWithoutTheHalf = [](const StatisticsRow& r) {
    return std::sqrt(r.seForward * r.seForward + r.seReverse * r.seReverse);
};

struct WorkVerdict {
    double rmsDeviation;
    bool passes;
    std::string text;
};

WorkVerdict judgeDissipation(const std::vector<AnalysedRun>& runs, const WorkError& error) {
    std::vector<double> z;
    const double R = static_cast<double>(runs.size());
    for (std::size_t j = 0; j < runs.front().rows.size(); ++j) {
        double sum = 0;
        for (const AnalysedRun& run : runs) sum += run.rows[j].dissipatedWork;
        const double mean = sum / R;
        for (const AnalysedRun& run : runs) {
            z.push_back((run.rows[j].dissipatedWork - mean) / error(run.rows[j]) * std::sqrt(R / (R - 1)));
        }
    }
    // On 80 sets of seeds: 0.94 to 1.11 with SE_dissipatedWork, 0.47 to 0.56
    // without the 1/2.
    constexpr double low = 0.8, high = 1.25;
    WorkVerdict v{rms(z), false, ""};
    v.passes = v.rmsDeviation >= low && v.rmsDeviation <= high;
    std::ostringstream t;
    t << "RMS of the scatter of W_d over its error: " << v.rmsDeviation << " (" << low << " to " << high << ") over "
      << z.size() << " bins of the runs with seeds " << seedsOf(runs);
    v.text = t.str();
    return v;
}

// The tilted double well of the simulator's defaults (k = 20 kcal/mol/Å²,
// D = 1 Å²/ps, so tau = kT/(D k) = 29.8 fs), pulled at 1000 Å/ns: about 0.15 kT
// dissipated per bin of 0.2 Å, lines of 10 fs (shorter than tau, so that
// consecutive steps are correlated and the step-based errors too small),
// four Brownian steps per line. Lambda sweeps 0.3 Å (ten v tau) beyond the
// analysed range, and its grid of 0.01 Å lies halfway between the bin edges,
// so that every bin loses the steps across its two edges alike.
constexpr int doubleWellRuns = 16;
constexpr int doubleWellCycles = 40;
const std::string doubleWellOptions = "--from 2.195 --to 7.805 --speed 1000 --cycles 40 --substeps 4";
const std::string doubleWellAnswers = "2.5 7.5 25 10 50 20 3 0\n";

TEST(Physics, TraversalErrorsCoverTheExactPmfAndTheWrongFormulasDoNot) {
    std::vector<AnalysedRun> runs;
    for (int k = 0; k < doubleWellRuns; ++k) {
        runs.push_back(simulateAndAnalyse(doubleWellOptions, doubleWellAnswers, 1 + seedShift() + k));
        ASSERT_EQ(runs.back().rows.size(), 25u) << "seed " << runs.back().seed;
    }
    // One traversal of every bin per sweep in each direction: the steps
    // across the edges end a traversal, nothing inside the bin does.
    for (const AnalysedRun& run : runs) {
        for (const StatisticsRow& r : run.rows) {
            ASSERT_EQ(r.traversalsForward, doubleWellCycles) << "seed " << run.seed << ", bin at " << r.x;
            ASSERT_EQ(r.traversalsReverse, doubleWellCycles) << "seed " << run.seed << ", bin at " << r.x;
        }
    }

    const PmfVerdict traversals = judgePmf(runs, fromTraversals);
    EXPECT_TRUE(traversals.passes) << "SE_PMF_traversals: " << traversals.text;
    const PmfVerdict steps = judgePmf(runs, fromSteps);
    EXPECT_FALSE(steps.passes) << "the check accepts the step-based SE_PMF_steps: " << steps.text;
    EXPECT_LT(steps.share, traversals.share) << steps.text;
    const PmfVerdict noHalf = judgePmf(runs, withoutTheHalf);
    EXPECT_FALSE(noHalf.passes) << "the check accepts a PMF error without the 1/2: " << noHalf.text;

    const WorkVerdict work = judgeDissipation(runs, workErrorColumn);
    EXPECT_TRUE(work.passes) << "SE_dissipatedWork: " << work.text;
    const WorkVerdict workNoHalf = judgeDissipation(runs, workErrorWithoutTheHalf);
    EXPECT_FALSE(workNoHalf.passes) << "the check accepts SE(W_d) without the 1/2: " << workNoHalf.text;
}

// ---------------------------------------------------------------------------
// The friction on a flat landscape, where it is kT/D in every bin. A friction
// column is read through a function, so that a wrong formula can stand in.

struct Friction {
    double value, error;
};
using FrictionOf = std::function<Friction(const StatisticsRow&)>;

const FrictionOf frictionColumns = [](const StatisticsRow& r) { return Friction{r.friction, r.seFriction}; };
const FrictionOf frictionWithoutTheWidth = [](const StatisticsRow& r) {
    return Friction{r.dissipatedWork / r.meanSpeed, r.seDissipatedWork / r.meanSpeed};
};

struct DiffusionVerdict {
    double worst, meanDeviation, rmsDeviation;
    bool passes;
    std::string text;
};

// D = kT / gamma against the simulator's D: within 15 % in every bin, the mean
// over the bins within 5 %, and (gamma - kT/D) / SE(gamma) of RMS between 0.6
// and 1.6 (twenty bins pin it down only so far). On 40 seeds: at most 3.7 to
// 9.6 % in a bin, means within 1.9 %, RMS 0.71 to 1.47; without the bin width
// D comes out four to five times too large.
DiffusionVerdict judgeDiffusion(const AnalysedRun& run, const FrictionOf& friction, double diffusion) {
    std::vector<double> z;
    double worst = 0, sum = 0;
    for (const StatisticsRow& r : run.rows) {
        const Friction f = friction(r);
        const double deviation = kT / f.value / diffusion - 1;
        if (!(std::fabs(deviation) <= worst)) worst = std::fabs(deviation);  // NaN sticks
        sum += deviation;
        z.push_back((f.value - kT / diffusion) / f.error);
    }
    const double meanDeviation = sum / static_cast<double>(run.rows.size());
    constexpr double worstAllowed = 0.15, meanAllowed = 0.05, rmsLow = 0.6, rmsHigh = 1.6;
    DiffusionVerdict v{worst, meanDeviation, rms(z), false, ""};
    v.passes = std::isfinite(worst) && worst <= worstAllowed && std::fabs(meanDeviation) <= meanAllowed &&
               v.rmsDeviation >= rmsLow && v.rmsDeviation <= rmsHigh;
    std::ostringstream t;
    t << "largest |D/D_sim - 1| " << 100 * worst << " % (at most " << 100 * worstAllowed << "), mean "
      << 100 * meanDeviation << " % (within " << 100 * meanAllowed << "), RMS of (gamma - kT/D) / SE(gamma) "
      << v.rmsDeviation << " (" << rmsLow << " to " << rmsHigh << "); seed " << run.seed;
    v.text = t.str();
    return v;
}

// Flat landscape, D = 1 Å²/ps = 1000 Å²/ns, pulled at 2000 Å/ns: 0.4 kT
// dissipated per bin of 0.2 Å, 3000 traversals, lines of 20 fs in two
// Brownian steps (on a flat landscape the first-order step keeps the mean
// spring force exact whatever its length). Lambda moves 0.04 Å per line, its
// grid halfway between the bin edges, and sweeps 0.34 Å (six v tau) beyond
// the analysed range.
TEST(Physics, FrictionOnAFlatLandscapeGivesTheDiffusionCoefficient) {
    const AnalysedRun run = simulateAndAnalyse(
        "--barrier 0 --tilt 0 --from 2.16 --to 6.84 --speed 2000 --cycles 3000 --timestep 20 --substeps 2",
        "2.5 6.5 20 20 50 20 3 0\n", 5001 + seedShift());
    ASSERT_EQ(run.rows.size(), 20u) << "seed " << run.seed;
    const double diffusion = 1000;  // Å²/ns

    const DiffusionVerdict right = judgeDiffusion(run, frictionColumns, diffusion);
    EXPECT_TRUE(right.passes) << "friction, SE_friction: " << right.text;
    const DiffusionVerdict noWidth = judgeDiffusion(run, frictionWithoutTheWidth, diffusion);
    EXPECT_FALSE(noWidth.passes) << "the check accepts gamma without the bin width: " << noWidth.text;
}

// ---------------------------------------------------------------------------
// Errors clustered on whole pulling cycles, where the system remembers, on a
// flat landscape (the PMF is 0 everywhere). A slow hidden coordinate
// correlates the works of neighbouring bins along a sweep, so the PMF's
// error over whole cycles exceeds the one that takes the bins as independent
// (by 1.4 on average in the physics proof); an underdamped x anti-correlates
// them, so it falls below (0.65). Errors that dropped the covariances would
// give the traversal errors; a bootstrap over the same clusters gives the
// same error.

struct CycleErrorsOfARun {
    double overTraversals;   // RMS over the x_i of SE_PMF_cycles / SE_PMF_traversals
    double overBootstrap;    // RMS of SE_PMF_bootstrap over RMS of SE_PMF_cycles
    double worstDeviation;   // largest |PMF_wMean| / SE_PMF_cycles
};

CycleErrorsOfARun cycleErrorsOf(const std::string& options, const std::string& answers, std::uint64_t seed) {
    TemporaryFolder folder;
    std::string simulate;
    CycleErrorsOfARun e{0, 0, 0};
    if (runSimulator(folder.path(), "--barrier 0 --tilt 0 " + options + " --seed " + std::to_string(seed), &simulate) !=
        0) {
        ADD_FAILURE() << "pulldist-simulate failed: " << simulate;
        return e;
    }
    const RunResult run = runPulldistWith(folder.path(), {"--bootstrap", "400", "--seed", std::to_string(seed)},
                                          answers, 120);
    if (run.status != 0) {
        ADD_FAILURE() << "pulldist failed on seed " << seed << ": " << run.err;
        return e;
    }
    const std::vector<Row> s = readTable(folder / "work_distributions/pmfErrorsAndFriction.txt");
    const std::vector<Row> b = readTable(folder / "work_distributions/pmfBootstrap.txt");
    double cycles = 0, traversals = 0, boot = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        cycles += s[i].at("SE_PMF_cycles") * s[i].at("SE_PMF_cycles");
        traversals += s[i].at("SE_PMF_traversals") * s[i].at("SE_PMF_traversals");
        boot += b[i].at("SE_PMF_bootstrap") * b[i].at("SE_PMF_bootstrap");
        e.worstDeviation = std::max(e.worstDeviation, std::fabs(s[i].at("PMF_wMean")) / s[i].at("SE_PMF_cycles"));
    }
    e.overTraversals = std::sqrt(cycles / traversals);
    e.overBootstrap = std::sqrt(boot / cycles);
    return e;
}

TEST(Physics, CycleErrorsFollowWhatTheSystemRemembers) {
    // y relaxing over 6 ps, 0.3 Å at 50 Å/ns; lambda swept 2 Å beyond the range.
    const CycleErrorsOfARun hidden = cycleErrorsOf(
        "--hidden-coordinate 6 --hidden-spring 0.35 --from 0.4995 --to 9.5005 --speed 50 --cycles 40",
        "2.5 7.5 25 10 50 20 3 0\n", 6001 + seedShift());
    EXPECT_GT(hidden.overTraversals, 1.15) << "a hidden coordinate: the cycle errors do not hold the correlation";
    // Two collisions per ps; 1 Å of margin.
    const CycleErrorsOfARun underdamped = cycleErrorsOf(
        "--inertia 2 --from 1.4975 --to 8.5025 --speed 500 --cycles 150 --substeps 2", "2.5 7.5 25 10 50 20 3 0\n",
        6101 + seedShift());
    EXPECT_LT(underdamped.overTraversals, 0.85) << "underdamped: the cycle errors do not hold the anti-correlation";
    for (const CycleErrorsOfARun& e : {hidden, underdamped}) {
        // 400 resamples of 40 or 150 clusters: within some 5 % of each other.
        EXPECT_NEAR(e.overBootstrap, 1, 0.1);
        // A flat landscape: PMF_wMean within 3.5 of its cycle errors of 0 at every x_i.
        EXPECT_LT(e.worstDeviation, 3.5);
    }
}

}  // namespace
