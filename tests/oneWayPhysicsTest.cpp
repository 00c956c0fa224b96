// The physics of the one-way estimates, on simulated one-way pulls whose PMF
// is known: slow pulls over the tilted double well, each from equilibrium at
// the start. The cumulant estimate and the exponential average lie within two
// bootstrap standard errors of the exact PMF as often as standard errors
// should, and the plausible wrong formulas, built from the file's other
// columns, do not. bench/physics-proof.sh proves more on larger ensembles.
//
// PULLDIST_PHYSICS_SEED=N in the environment moves every seed by N.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "resultTables.h"
#include "runHelpers.h"
#include "simulatedRuns.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

constexpr double kT = 0.0019872041 * 300;

using Row = NumberRow;

// The forward rows of pmfOneWay.txt, by column name.
std::vector<Row> forwardRows(const std::string& path) {
    const std::vector<TextRow> text = readTableText(path);
    const std::vector<Row> numbers = readTable(path);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i].count("direction") && text[i].at("direction") == "forward") rows.push_back(numbers[i]);
    }
    return rows;
}

struct OneWayRun {
    std::uint64_t seed;
    std::vector<Row> rows;
    ExactPmf exact;
};

// 100 pulls of lambda from 2.5 to 7.5 Å at 200 Å/ns, lines of 10 fs in four
// Brownian steps: about 1 kT dissipated over the range, 0.5 kT on average.
OneWayRun simulateAndAnalyse(std::uint64_t seed) {
    TemporaryFolder folder;
    std::string simulate;
    OneWayRun run{seed, {}, {}};
    if (runSimulator(folder.path(), "--one-way --cycles 100 --speed 200 --substeps 4 --seed " + std::to_string(seed),
                     &simulate) != 0) {
        ADD_FAILURE() << "pulldist-simulate failed: " << simulate;
        return run;
    }
    const RunResult analysed = runPulldistWith(folder.path(), {"--quiet", "--temperature", "300"},
                                               readFile(folder / "answers.txt"), 120);
    if (analysed.status != 0) {
        ADD_FAILURE() << "pulldist failed on seed " << seed << ": " << analysed.err;
        return run;
    }
    run.rows = forwardRows(folder / "work_distributions/pmfOneWay.txt");
    run.exact = ExactPmf(folder / "exactPMF.txt");
    return run;
}

// An estimate and its error at a row, so that wrong formulas can stand in.
struct Estimate {
    double value, error;
};
using EstimateOf = std::function<Estimate(const Row&)>;

struct Verdict {
    double share, rmsDeviation;
    bool passes;
    std::string text;
};

// (estimate - exact) / error at every edge past x_0, pooled over the runs:
// within 2 errors at 80 % of them at least and an RMS from 0.6 to 1.5. On 40
// seeds in sets of 8 the cumulant estimate gave 86 to 100 % and 0.71 to 1.31,
// the exponential average 89 to 99 % and 0.74 to 1.34; the mean work alone
// 20 to 32 %, the cumulant without its 1/2 12 to 22 %, and the SD of the
// works for the error an RMS of 0.08 to 0.14.
Verdict judge(const std::vector<OneWayRun>& runs, const EstimateOf& estimate) {
    double within = 0, squares = 0, count = 0;
    for (const OneWayRun& run : runs) {
        const double origin = run.exact.at(run.rows.front().at("x_i"));
        for (std::size_t i = 1; i < run.rows.size(); ++i) {
            const Estimate e = estimate(run.rows[i]);
            const double z = (e.value - (run.exact.at(run.rows[i].at("x_i")) - origin)) / e.error;
            within += std::fabs(z) <= 2 ? 1 : 0;
            squares += z * z;
            count += 1;
        }
    }
    Verdict v{within / count, std::sqrt(squares / count), false, ""};
    v.passes = v.share >= 0.8 && v.rmsDeviation >= 0.6 && v.rmsDeviation <= 1.5;
    std::ostringstream t;
    t << "within 2 SE: " << 100 * v.share << " % (at least 80), RMS " << v.rmsDeviation << " (0.6 to 1.5) over "
      << count << " edges of the runs with seeds " << runs.front().seed << " to " << runs.back().seed;
    v.text = t.str();
    return v;
}

TEST(OneWayPhysics, BothEstimatesCoverTheExactPmfAndTheWrongFormulasDoNot) {
    std::vector<OneWayRun> runs;
    for (std::uint64_t k = 0; k < 8; ++k) {
        runs.push_back(simulateAndAnalyse(1 + seedShift() + k));
        ASSERT_EQ(runs.back().rows.size(), 26u) << "seed " << runs.back().seed;
        ASSERT_EQ(runs.back().rows.back().at("sweeps"), 100) << "seed " << runs.back().seed;
    }
    const Verdict cumulant = judge(runs, [](const Row& r) {
        return Estimate{r.at("PMF_cumulant"), r.at("SE_PMF_cumulant")};
    });
    EXPECT_TRUE(cumulant.passes) << "PMF_cumulant: " << cumulant.text;
    const Verdict exponential = judge(runs, [](const Row& r) {
        return Estimate{r.at("PMF_exponential"), r.at("SE_PMF_exponential")};
    });
    EXPECT_TRUE(exponential.passes) << "PMF_exponential: " << exponential.text;

    const Verdict meanWork = judge(runs, [](const Row& r) { return Estimate{r.at("meanWork"), r.at("SE_PMF_cumulant")}; });
    EXPECT_FALSE(meanWork.passes) << "the check accepts the mean work for the PMF: " << meanWork.text;
    const Verdict noHalf = judge(runs, [](const Row& r) {
        return Estimate{r.at("meanWork") - r.at("SD_work") * r.at("SD_work") / kT, r.at("SE_PMF_cumulant")};
    });
    EXPECT_FALSE(noHalf.passes) << "the check accepts a cumulant without its 1/2: " << noHalf.text;
    const Verdict spreadForError = judge(runs, [](const Row& r) {
        return Estimate{r.at("PMF_cumulant"), r.at("SD_work")};
    });
    EXPECT_FALSE(spreadForError.passes) << "the check accepts the works' SD as the error: " << spreadForError.text;
}

}  // namespace
