// The plotting tool on a simulated run and on a hand-made results folder of
// four bins (tests/plot-fixtures/fourBins) whose statistics were worked out by
// hand: every picture written as a PNG of sensible size and an SVG, the
// numbers drawn, the bins and file names taken from the summary and never
// from a stale file, results without the traversal statistics, refused input,
// and the search for a python3 that has matplotlib.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

const std::string tool = PULLDIST_PLOT_TOOL;
const std::string fourBins = std::string(PULLDIST_CONFORMANCE_DIR) + "/../plot-fixtures/fourBins";

// The script that the build writes beside pulldist, with the interpreter found
// at configure time as its first line.
std::string builtTool() {
    const std::string exe = PULLDIST_EXE;
    return exe.substr(0, exe.rfind('/') + 1) + "pulldist-plot";
}

bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) return false;
    std::string value(ci);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "true" || value == "1";
}

bool succeeds(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// A python3 that has matplotlib: the one on PATH, or Debian's own.
std::string pythonWithMatplotlib() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (succeeds(std::string(python) + " -c 'import matplotlib'")) return python;
    }
    return "";
}

// Any python3, for what must work without matplotlib.
std::string anyPython() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        if (succeeds(std::string(python) + " -c pass")) return python;
    }
    return "";
}

// In CI a missing interpreter is a failure, so that the plots are always tested there.
#define REQUIRE_INTERPRETER(variable, finder, what)                                                          \
    const std::string variable = finder();                                                                   \
    if (variable.empty()) {                                                                                  \
        if (inContinuousIntegration()) FAIL() << "no " what "; scripts/install-dependencies.sh installs it"; \
        GTEST_SKIP() << "no " what " (scripts/install-dependencies.sh installs it)";                         \
    }

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command in `folder`, its output captured beside the folder.
Outcome runIn(const TemporaryFolder& folder, const std::string& command) {
    const std::string out = folder.path() + ".out";
    const std::string err = folder.path() + ".err";
    const int raw =
        std::system(("cd '" + folder.path() + "' && " + command + " > '" + out + "' 2> '" + err + "'").c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = readFile(out);
    outcome.err = readFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return outcome;
}

void copyFourBins(const TemporaryFolder& folder) {
    ASSERT_EQ(std::system(("cp -R '" + fourBins + "/.' '" + folder.path() + "'").c_str()), 0);
}

// Width and height from a PNG's IHDR chunk, or 0 when the file is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto big = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {big(16), big(20)};
}

// The picture `name` in `out` exists as a PNG of a readable size and an SVG,
// and the tool listed both on standard output.
void expectPicture(const TemporaryFolder& folder, const std::string& out, const std::string& name,
                   const std::string& listed) {
    const auto size = pngSize(readFile(folder / (out + "/" + name + ".png")));
    EXPECT_GT(size.first, 600u) << name;
    EXPECT_GT(size.second, 300u) << name;
    EXPECT_NE(readFile(folder / (out + "/" + name + ".svg")).find("<svg"), std::string::npos) << name;
    EXPECT_NE(listed.find(out + "/" + name + ".png"), std::string::npos) << name;
    EXPECT_NE(listed.find(out + "/" + name + ".svg"), std::string::npos) << name;
}

// The rows of numbers of a table the tool wrote beside a picture.
std::vector<std::vector<double>> readNumbers(const std::string& path) {
    std::istringstream text(readFile(path));
    std::string line;
    std::getline(text, line);  // column names
    std::vector<std::vector<double>> rows;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        std::string field;
        while (fields >> field) row.push_back(std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

// Column `column` of `rows` equals `expected` to rounding; NaN expects NaN, an
// infinity the same infinity.
void expectColumn(const std::vector<std::vector<double>>& rows, std::size_t column, const std::vector<double>& expected,
                  const std::string& what) {
    ASSERT_EQ(rows.size(), expected.size()) << what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_GT(rows[i].size(), column) << what << " row " << i;
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(rows[i][column])) << what << " row " << i << ": " << rows[i][column];
        } else if (std::isinf(expected[i])) {
            EXPECT_EQ(rows[i][column], expected[i]) << what << " row " << i;
        } else {
            EXPECT_NEAR(rows[i][column], expected[i], 1e-12 * std::fabs(expected[i]) + 1e-15) << what << " row " << i;
        }
    }
}

const double nan = std::nan("");

TEST(PlotTool, DrawsEveryPictureOfASimulatedRun) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--speed 1000 --cycles 2"), 0);
    ASSERT_EQ(runPulldist(folder.path(), readFile(folder / "answers.txt")).status, 0);
    const Outcome plot =
        runIn(folder, python + " '" + tool + "' --exact exactPMF.txt --temperature 300 --bins 0,12,24 --out pictures");
    ASSERT_EQ(plot.status, 0) << plot.err;
    for (const char* name : {"pmf", "work_distributions", "velocity_distributions"}) {
        expectPicture(folder, "pictures", name, plot.out);
    }
    // A pulldist that writes the traversal statistics gets the diffusion
    // figure; an older one gets a notice instead.
    if (fileExists(folder / "work_distributions/pmfErrorsAndFriction.txt")) {
        expectPicture(folder, "pictures", "diffusion", plot.out);
        EXPECT_EQ(plot.err, "");
    } else {
        EXPECT_FALSE(fileExists(folder / "pictures/diffusion.png"));
        EXPECT_NE(plot.err.find("pmfErrorsAndFriction.txt not found"), std::string::npos) << plot.err;
    }
    EXPECT_EQ(readNumbers(folder / "pictures/pmf.txt").size(), 26u);  // the 25 bin starts and the end
    // Two cycles are too few clusters for the cycle errors: the picture says
    // so and shows the traversal ones; the convergence is drawn all the same.
    EXPECT_NE(readFile(folder / "pictures/pmf.svg").find("the errors over whole pulling cycles rest on 2 clusters, "
                                                          "fewer than the 20 they need"),
              std::string::npos);
    expectPicture(folder, "pictures", "convergence", plot.out);
    const auto drawn = readNumbers(folder / "pictures/convergence.txt");
    const auto written = readNumbers(folder / "work_distributions/pmfConvergence.txt");
    ASSERT_EQ(written.size(), 26u);
    // The PMF columns, then the cycles left out, which the picture does not draw.
    ASSERT_EQ(written[0].size(), 15u);
    for (std::size_t column = 0; column < 11; ++column) {
        std::vector<double> expected;
        for (const auto& row : written) expected.push_back(row[column]);
        expectColumn(drawn, column, expected, "convergence.txt");
    }
}

// With 24 clusters of cycles the error bars shown are those over whole
// cycles, the traversal ones beside them thinner and named; the diffusion
// profile's intervals and its line over the range use the same errors.
TEST(PlotTool, DrawsTheErrorsOverWholeCyclesFromTwentyClustersOn) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--speed 2000 --cycles 24 --from 2.39 --to 7.61"), 0);
    ASSERT_EQ(runPulldistWith(folder.path(), {"--range", "2.5", "7.5", "--bins", "25", "--time-step", "10", "--quiet"})
                  .status,
              0);
    const Outcome plot = runIn(folder, python + " '" + tool + "' --temperature 300 --out pictures");
    ASSERT_EQ(plot.status, 0) << plot.err;
    const std::string svg = readFile(folder / "pictures/pmf.svg");
    EXPECT_NE(svg.find("PMF_wMean ± SE over whole pulling cycles (24 clusters): the error bar shown"),
              std::string::npos);
    EXPECT_NE(svg.find("± SE over traversals (each bin and direction taken as independent)"), std::string::npos);
    EXPECT_EQ(svg.find("fewer than the 20 they need"), std::string::npos);
    // pmf.txt: x_i, PMF_wMean, SE_PMF_traversals, SE_PMF_steps, PMF_wMode,
    // fewerThan10Traversals, SE_PMF_cycles.
    const auto pmf = readNumbers(folder / "pictures/pmf.txt");
    const auto statistics = readNumbers(folder / "work_distributions/pmfErrorsAndFriction.txt");
    ASSERT_EQ(pmf.size(), statistics.size() + 1);
    for (std::size_t i = 0; i < statistics.size(); ++i) {
        EXPECT_EQ(pmf[i][6], statistics[i][22]) << "SE_PMF_cycles of bin " << i;  // column 23 of the file
    }
    EXPECT_EQ(pmf.back()[6], statistics.back()[29]);  // SE_PMF_cycles_end
    const double kT = 0.0019872041 * 300;
    const auto profile = readNumbers(folder / "pictures/diffusion.txt");
    for (std::size_t i = 0; i < statistics.size(); ++i) {
        const double gamma = statistics[i][13], error = statistics[i][27];  // friction, SE_friction_cycles
        EXPECT_NEAR(profile[i][2], kT * error / (gamma * gamma), 1e-9 * std::fabs(profile[i][2])) << "bin " << i;
    }
    EXPECT_NE(readFile(folder / "pictures/diffusion.svg").find("errors over whole pulling cycles (24 clusters)"),
              std::string::npos);
}

// The hand-made statistics: γ = 0.02, 0.01, 0.01, NaN in energy·ns/Å² with
// standard errors 0.03, 0.04, 0.004, NaN, so that only bin 2 is resolved
// (γ − 1.96 SE = 0.00216 > 0); D = kT/γ with kT = 300 K · 0.0019872041 =
// 0.59616123 kcal/mol or · 0.0083144626 = 2.49433878 kJ/mol, SE(D) =
// kT·SE(γ)/γ², and the 95 % interval kT/(γ ± 1.96 SE), open above where γ
// is not resolved. Bin 1 rests on 5 reverse traversals, bin 3 on a single one.
struct FrictionCase {
    const char* options;
    const char* figure;
    std::vector<double> value, error, low, high;
    const char* label;  // text the SVG must hold
};

TEST(PlotTool, DrawsTheFrictionOrDiffusionProfileWithItsIntervalAndVerdict) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    const double inf = std::numeric_limits<double>::infinity();
    const double kcal = 0.59616123, kJ = 2.49433878;
    const std::vector<double> gammaLow = {0.02 - 0.0588, 0.01 - 0.0784, 0.01 - 0.00784, nan};
    const std::vector<double> gammaHigh = {0.02 + 0.0588, 0.01 + 0.0784, 0.01 + 0.00784, nan};
    auto diffusionLow = [&](double kT) { return std::vector<double>{kT / 0.0788, kT / 0.0884, kT / 0.01784, nan}; };
    auto diffusionHigh = [&](double kT) { return std::vector<double>{inf, inf, kT / 0.00216, nan}; };
    const std::vector<FrictionCase> cases = {
        {"", "friction", {0.02, 0.01, 0.01, nan}, {0.03, 0.04, 0.004, nan}, gammaLow, gammaHigh,
         "(kcal/mol·ns/Å²)"},
        {"--coordinate-unit nm", "friction", {0.02, 0.01, 0.01, nan}, {0.03, 0.04, 0.004, nan}, gammaLow, gammaHigh,
         "(kcal/mol·ns/nm²)"},
        {"--energy-unit kJ/mol", "friction", {0.02, 0.01, 0.01, nan}, {0.03, 0.04, 0.004, nan}, gammaLow, gammaHigh,
         "(kJ/mol·ns/Å²)"},
        {"--temperature 300", "diffusion", {kcal / 0.02, kcal / 0.01, kcal / 0.01, nan},
         {kcal * 0.03 / 0.0004, kcal * 0.04 / 0.0001, kcal * 0.004 / 0.0001, nan}, diffusionLow(kcal),
         diffusionHigh(kcal), "kT = 0.596 kcal/mol at 300 K"},
        {"--temperature 300 --energy-unit kJ/mol", "diffusion", {kJ / 0.02, kJ / 0.01, kJ / 0.01, nan},
         {kJ * 0.03 / 0.0004, kJ * 0.04 / 0.0001, kJ * 0.004 / 0.0001, nan}, diffusionLow(kJ), diffusionHigh(kJ),
         "kT = 2.49 kJ/mol at 300 K"},
    };
    for (const FrictionCase& c : cases) {
        SCOPED_TRACE(c.options);
        TemporaryFolder folder;
        copyFourBins(folder);
        const Outcome plot = runIn(folder, python + " '" + tool + "' " + c.options + " --out pictures");
        ASSERT_EQ(plot.status, 0) << plot.err;
        EXPECT_EQ(plot.err, "");
        for (const char* name : {"pmf", "work_distributions", "velocity_distributions"}) {
            expectPicture(folder, "pictures", name, plot.out);
        }
        expectPicture(folder, "pictures", c.figure, plot.out);
        const char* other = std::string(c.figure) == "friction" ? "diffusion" : "friction";
        EXPECT_FALSE(fileExists(folder / ("pictures/" + std::string(other) + ".png")));
        const std::string svg = readFile(folder / ("pictures/" + std::string(c.figure) + ".svg"));
        EXPECT_NE(svg.find(c.label), std::string::npos) << c.label;
        // Resolved and unresolved bins are told apart, and so is the bin of a
        // single reverse traversal; D is drawn on a log axis.
        EXPECT_NE(svg.find("resolved: "), std::string::npos);
        EXPECT_NE(svg.find("not resolved"), std::string::npos);
        EXPECT_NE(svg.find("fewer than 10 traversals"), std::string::npos);
        if (std::string(c.figure) == "diffusion") {
            EXPECT_NE(svg.find("lies above this bound"), std::string::npos);
            EXPECT_NE(svg.find("log scale"), std::string::npos);
        }

        // At the middles of the bins 0 to 0.25, ..., 0.75 to 1 Å.
        const auto profile = readNumbers(folder / ("pictures/" + std::string(c.figure) + ".txt"));
        expectColumn(profile, 0, {0.125, 0.375, 0.625, 0.875}, "bin middle");
        expectColumn(profile, 1, c.value, c.figure);
        expectColumn(profile, 2, c.error, c.figure + std::string(" error"));
        expectColumn(profile, 3, c.low, "95 % interval, low end");
        expectColumn(profile, 4, c.high, "95 % interval, high end");
        expectColumn(profile, 5, {0, 0, 1, 0}, "resolved");
        expectColumn(profile, 6, {0, 1, 0, 1}, "fewer than 10 traversals");

        // The PMF's error bars are the file's, traversal-based and step-based,
        // up to the end of the last bin; from the end of bin 1 on they rest on
        // its 5 reverse traversals.
        const auto pmf = readNumbers(folder / "pictures/pmf.txt");
        expectColumn(pmf, 0, {0, 0.25, 0.5, 0.75, 1}, "x");
        expectColumn(pmf, 1, {0, 1, 1.5, 1.25, nan}, "PMF_wMean");
        expectColumn(pmf, 2, {0, 0.75, 1.25, 1.2539936203984452, nan}, "SE_PMF_traversals");
        expectColumn(pmf, 3, {0, 0.25, 0.5590169943749475, 0.6020797289396148, nan}, "SE_PMF_steps");
        expectColumn(pmf, 5, {0, 0, 1, 1, 1}, "error from fewer than 10 traversals");
        const std::string pmfSvg = readFile(folder / "pictures/pmf.svg");
        EXPECT_NE(pmfSvg.find("SE over traversals"), std::string::npos);
        EXPECT_NE(pmfSvg.find("SE over steps"), std::string::npos);
        EXPECT_NE(pmfSvg.find("error from fewer than 10 traversals"), std::string::npos);
        EXPECT_EQ(pmfSvg.find("PMF stops"), std::string::npos);
    }
}

// A bin without steps in both directions: the statistics file has no PMF
// past it, and the picture stops the PMF there and says why.
TEST(PlotTool, StopsThePmfAtABinWithStepsInOneDirectionOnly) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    const std::string statistics = folder / "work_distributions/pmfErrorsAndFriction.txt";
    // Bin 1 (0.25 to 0.5 Å) counted no reverse step: its summary error is NaN
    // and the statistics file ends the PMF at its start.
    ASSERT_EQ(std::system(("cd '" + folder.path() +
                           "' && sed -i '3s/   0.8   0$/   -nan   -nan/' work_distributions/workPeaksAndAverages.txt"
                           " && awk 'NR == 1 { print; next } { if (NR >= 3) { $17 = (NR == 3) ? 0 : $17; "
                           "$20 = \"nan\"; $21 = \"nan\"; $22 = \"nan\"; if (NR >= 4) { $2 = \"nan\"; "
                           "$3 = \"nan\"; $4 = \"nan\" } } print }' OFS='  ' "
                           "work_distributions/pmfErrorsAndFriction.txt > s && mv s work_distributions/pmfErrorsAndFriction.txt")
                              .c_str()),
              0);
    ASSERT_NE(readFile(statistics).find("0.5  nan  nan  nan"), std::string::npos) << readFile(statistics);
    const Outcome plot = runIn(folder, python + " '" + tool + "' --out pictures");
    ASSERT_EQ(plot.status, 0) << plot.err;
    const auto pmf = readNumbers(folder / "pictures/pmf.txt");
    expectColumn(pmf, 1, {0, 1, nan, nan, nan}, "PMF_wMean");
    expectColumn(pmf, 4, {0, 0.9, nan, nan, nan}, "PMF_wMode, cut where PMF_wMean is");
    EXPECT_NE(readFile(folder / "pictures/pmf.svg").find("PMF stops: bin 0.25 to 0.5 Å has forward steps only"),
              std::string::npos);
}

// The picture's scale: set by the bulk of the bins, not by one whose interval
// is a thousand times wider; and the interval rule, the same as pulldist's.
TEST(PlotTool, NoSingleBinSetsTheScaleAndTheIntervalIsPulldists) {
    REQUIRE_INTERPRETER(python, anyPython, "python3");
    TemporaryFolder folder;
    writeFile(folder / "check.py",
              "import importlib.machinery, math, sys\n"
              "tool = importlib.machinery.SourceFileLoader('plot', sys.argv[1]).load_module()\n"
              "centres = [1000.0 + 10 * i for i in range(24)] + [5e6]\n"
              "lows = [c / 1.2 for c in centres]\n"
              "highs = [c * 1.2 for c in centres[:-1]] + [1e9]\n"
              "low, high = tool.robust_limits(centres, lows, highs, log=True)\n"
              "assert 500 < low < 1000 and 1300 < high < 2000, (low, high)\n"
              "low, high = tool.robust_limits([1.0, 2.0, 3.0, 1e6], [0.5, 1.5, 2.5, -1e7], [1.5, 2.5, 3.5, 1e7], "
              "log=False)\n"
              "assert -1e6 < low < 1.0 and high < 1e7, (low, high)\n"
              "assert tool.diffusion_interval(0.01, 0.004, 0.6) == (0.6 / (0.01 + 1.96 * 0.004), "
              "0.6 / (0.01 - 1.96 * 0.004))\n"
              "assert tool.diffusion_interval(0.01, 0.01, 0.6) == (0.6 / (0.01 + 1.96 * 0.01), math.inf)\n"
              "low, high = tool.diffusion_interval(-0.1, 0.01, 0.6)\n"
              "assert math.isnan(low) and high == math.inf\n"
              "assert all(math.isnan(v) for v in tool.diffusion_interval(math.nan, 0.01, 0.6))\n"
              "assert tool.number_text(0.1 + 0.2) == '0.30000000000000004' and tool.number_text(2.7) == '2.7'\n"
              "print('ok')\n");
    const Outcome check = runIn(folder, python + " -S check.py '" + tool + "'");
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "ok\n");
}

TEST(PlotTool, ResultsWithoutTraversalStatisticsStillDrawThePmf) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    ASSERT_EQ(std::remove((folder / "work_distributions/pmfErrorsAndFriction.txt").c_str()), 0);
    const Outcome plot = runIn(folder, python + " '" + tool + "' --temperature 300 --out pictures");
    ASSERT_EQ(plot.status, 0) << plot.err;
    EXPECT_NE(plot.err.find("work_distributions/pmfErrorsAndFriction.txt not found"), std::string::npos) << plot.err;
    EXPECT_EQ(std::count(plot.err.begin(), plot.err.end(), '\n'), 1) << plot.err;
    expectPicture(folder, "pictures", "pmf", plot.out);
    EXPECT_FALSE(fileExists(folder / "pictures/diffusion.png"));
    EXPECT_FALSE(fileExists(folder / "pictures/friction.png"));
    // From the summary's SDwForward and SDwReverse: √(Σ_{j<i} (SD_F,j² + SD_R,j²) / 4),
    // 0.25 after bin 0, √0.3125 after bin 1, √0.3625 after bin 2.
    const auto pmf = readNumbers(folder / "pictures/pmf.txt");
    expectColumn(pmf, 3, {0, 0.25, 0.559016994374947451, 0.602079728939614811}, "SE_PMF_steps");
    expectColumn(pmf, 2, {nan, nan, nan, nan}, "SE_PMF_traversals");
}

// A statistics file of the version before the verdict columns: they are
// worked out from the columns it has, by pulldist's own rules.
TEST(PlotTool, AStatisticsFileWithoutTheVerdictColumnsIsStillDrawn) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    ASSERT_EQ(std::system(("cd '" + folder.path() +
                           "' && awk '{ $0 = $0; NF = 15; print }' OFS='  ' work_distributions/pmfErrorsAndFriction.txt"
                           " > s && mv s work_distributions/pmfErrorsAndFriction.txt")
                              .c_str()),
              0);
    const Outcome plot = runIn(folder, python + " '" + tool + "' --temperature 300 --out pictures");
    ASSERT_EQ(plot.status, 0) << plot.err;
    const auto profile = readNumbers(folder / "pictures/diffusion.txt");
    expectColumn(profile, 5, {0, 0, 1, 0}, "resolved");
    expectColumn(profile, 6, {0, 1, 0, 1}, "fewer than 10 traversals");
    EXPECT_EQ(readNumbers(folder / "pictures/pmf.txt").size(), 4u);  // no end of the last bin
}

TEST(PlotTool, NeverReadsTheBinFileOfAnotherRun) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    // Files of an earlier run with bins twice as wide, starting where bins 0
    // and 1 of this run start; they are not even tables.
    for (const char* stale : {"Bin_0_to_0.5_Angstrom.txt", "Bin_0.25_to_0.75_Angstrom.txt"}) {
        for (const char* directory : {"work_distributions/", "velocity_distributions/"}) {
            writeFile(folder / (std::string(directory) + stale), "left by an earlier run\n");
        }
    }
    const Outcome plot = runIn(folder, python + " '" + tool + "' --bins 0,1,2,3 --out pictures");
    EXPECT_EQ(plot.status, 0) << plot.err;
    EXPECT_EQ(plot.err, "");

    // Without this run's file of bin 1, the stale one that starts there is not taken instead.
    ASSERT_EQ(std::remove((folder / "velocity_distributions/Bin_0.25_to_0.5_Angstrom.txt").c_str()), 0);
    const Outcome missing = runIn(folder, python + " '" + tool + "' --bins 0,1 --out other");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("velocity_distributions/Bin_0.25_to_0.5_Angstrom.txt not found"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(fileExists(folder / "other/pmf.png"));
}

// pulldist's own files, for ranges whose names need the rules: a bin width
// that is not a binary fraction, a downward range through zero, exponent
// forms, bins that share a 6-digit name (all of them, or two groups of two),
// bins whose names need all 17 digits, a last edge at the rounding point of
// its 6 digits (the half-step shift the manual advises: any other arithmetic
// than pulldist's names it 7.50001, pulldist 7.5), and a single bin, whose
// end the summary does not record.
TEST(PlotTool, FindsEveryBinFileUnderTheNamePulldistGaveIt) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    struct Range {
        const char* answers;
        const char* bins;
    };
    const std::vector<Range> ranges = {
        {"2.5 7.5 25", "0,1,12,23,24"},
        {"0.5 -1 3", "0,1,2"},
        {"1e-05 4e-05 3", "0,1,2"},
        {"1 1.0000003 3", "0,1,2"},
        {"1.000004 1.000006 5", "0,1,2,3,4"},
        {"1 1.000000000000003 3", "0,1,2"},
        {"-2.5 7.500005 60", "0,58,59"},
        {"3 4 1", "0"},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.answers);
        TemporaryFolder folder;
        // One step inside the first bin, so that the run has a step to file.
        double start = 0, end = 0, bins = 1;
        std::istringstream(range.answers) >> start >> end >> bins;
        const double binSize = (end - start) / bins;
        char step[128];
        std::snprintf(step, sizeof step, "%.17g %.17g 1 0 0 0\n", start + binSize / 4, start + binSize / 2);
        writeFile(folder / "FR.txt", step);
        ASSERT_EQ(runPulldist(folder.path(), std::string(range.answers) + " 10 3 2 3 0\n").status, 0);
        const Outcome plot = runIn(folder, python + " '" + tool + "' --bins " + range.bins + " --out pictures");
        EXPECT_EQ(plot.status, 0) << plot.err;
        expectPicture(folder, "pictures", "work_distributions", plot.out);
    }

    // A single bin with a second file that starts where it starts: the
    // statistics file says where the bin ends. Results of an older pulldist,
    // without it, cannot tell which file is this run's, so both are named
    // and neither is drawn.
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", "3.25 3.5 1 0 0 0\n");
    ASSERT_EQ(runPulldist(folder.path(), "3 4 1 10 3 2 3 0\n").status, 0);
    writeFile(folder / "work_distributions/Bin_3_to_5_Angstrom.txt", "left by an earlier run\n");
    const Outcome plot = runIn(folder, python + " '" + tool + "' --out pictures");
    EXPECT_EQ(plot.status, 0) << plot.err;
    ASSERT_EQ(std::remove((folder / "work_distributions/pmfErrorsAndFriction.txt").c_str()), 0);
    const Outcome older = runIn(folder, python + " '" + tool + "' --out older");
    EXPECT_EQ(older.status, 1);
    EXPECT_NE(older.err.find("Bin_3_to_4_Angstrom.txt, Bin_3_to_5_Angstrom.txt"), std::string::npos) << older.err;
}

// Every entry of a folder: "link", "folder", or the size and a hash of the
// content of a file (short, for a readable failure).
std::map<std::string, std::string> picturesIn(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const std::string content = e.is_regular_file() ? readFile(e.path().string()) : "";
        found[name] = e.is_symlink()     ? "link"
                      : e.is_directory() ? "folder"
                                         : std::to_string(content.size()) + " bytes, hash " +
                                               std::to_string(std::hash<std::string>()(content));
    }
    return found;
}

// The pictures go to temporaries and are renamed over their names all
// together: a name that is a symbolic link is replaced, its target never
// written; a folder in the way or a write that fails (a file size limit, as a
// full disk) is one line and leaves the earlier pictures as they were, with
// no temporary and no cut file.
TEST(PlotTool, PicturesArePutInPlaceAllTogetherOrNotAtAll) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    ASSERT_EQ(std::system(("mkdir '" + folder.path() + "/pictures'").c_str()), 0);
    writeFile(folder / "precious.txt", "keep me\n");
    ASSERT_EQ(::symlink("../precious.txt", (folder / "pictures/pmf.txt").c_str()), 0);
    ASSERT_EQ(::symlink("../nowhere.png", (folder / "pictures/pmf.png").c_str()), 0);
    const Outcome first = runIn(folder, python + " '" + tool + "' --out pictures");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(readFile(folder / "precious.txt"), "keep me\n");
    EXPECT_FALSE(fileExists(folder / "nowhere.png"));
    std::map<std::string, std::string> earlier = picturesIn(folder / "pictures");
    EXPECT_EQ(earlier.size(), 10u);
    for (const auto& [name, kind] : earlier) EXPECT_NE(kind, "link") << name;
    expectPicture(folder, "pictures", "pmf", first.out);

    struct Case {
        const char* name;
        const char* setUp;   // shell command in the results folder
        const char* before;  // shell command before the tool, in the same shell
        const char* message;
    };
    const Case cases[] = {
        {"a folder in the way", "rm pictures/friction.png && mkdir pictures/friction.png", "true",
         "pulldist-plot: cannot put pictures/friction.png in place: a folder of that name is in the way; no picture "
         "of this run was put in place, earlier pictures are as they were\n"},
        {"a file size limit", "true", "ulimit -f 30",
         "File too large; no picture of this run was put in place, earlier pictures are as they were\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("cd '" + folder.path() + "' && " + c.setUp).c_str()), 0);
        earlier = picturesIn(folder / "pictures");
        const Outcome plot =
            runIn(folder, std::string(c.before) + " && " + python + " '" + tool + "' --out pictures");
        EXPECT_EQ(plot.status, 1);
        EXPECT_EQ(std::count(plot.err.begin(), plot.err.end(), '\n'), 1) << plot.err;
        EXPECT_NE(plot.err.find(c.message), std::string::npos) << plot.err;
        EXPECT_EQ(plot.out, "");
        EXPECT_EQ(picturesIn(folder / "pictures"), earlier);
    }

    // An earlier picture that may not be replaced (chattr +i, for root only),
    // the last to be put in place: every other earlier one stays.
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && rmdir pictures/friction.png").c_str()), 0);
    const std::string stuck = folder / "pictures/velocity_distributions.svg";
    if (std::system(("chattr +i '" + stuck + "' 2> /dev/null").c_str()) != 0) return;
    earlier = picturesIn(folder / "pictures");
    const Outcome plot = runIn(folder, python + " '" + tool + "' --temperature 300 --out pictures");
    std::system(("chattr -i '" + stuck + "'").c_str());
    EXPECT_EQ(plot.status, 1);
    EXPECT_NE(plot.err.find("pulldist-plot: cannot put pictures/velocity_distributions.svg in place: Operation not "
                            "permitted; no picture of this run was put in place"),
              std::string::npos)
        << plot.err;
    EXPECT_EQ(picturesIn(folder / "pictures"), earlier);
}

TEST(PlotTool, RefusesBadInputNamingTheFileOrOption) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    struct BadCase {
        const char* change;  // shell command run in the results folder first
        const char* options;
        int status;
        const char* message;
    };
    const std::vector<BadCase> cases = {
        {"true", "--energy-unit eV", 2, "--energy-unit"},
        {"true", "--temperature -5", 2, "--temperature: expected a temperature in K above 0"},
        {"true", "--temperature warm", 2, "--temperature: expected a temperature in K above 0"},
        {"true", "--bins 4", 2, "--bins 4: there are 4 position bins, numbered 0 to 3"},
        {"true", "--bins first", 2, "--bins takes indices"},
        {"true", "--exact nowhere.txt", 1, "--exact: cannot read nowhere.txt"},
        {"rm work_distributions/workPeaksAndAverages.txt", "", 1, "workPeaksAndAverages.txt not found"},
        {"sed -i 's/^0.5 /0.55 /' work_distributions/pmfErrorsAndFriction.txt", "", 1,
         "pmfErrorsAndFriction.txt: x_i of bin 2 is 0.55 but the summary's is 0.5: the two files come from "
         "different runs"},
        {"sed -i 's/^0.25  1 /0.25  1.1 /' work_distributions/pmfErrorsAndFriction.txt", "", 1,
         "PMF_wMean of bin 1 is 1.1"},
        {"sed -i '$d' work_distributions/pmfErrorsAndFriction.txt", "", 1, "has 3 rows but"},
        {"sed -i '2s/  0.25  1  0.25  0.75$/  0.2500001  1  0.25  0.75/' work_distributions/pmfErrorsAndFriction.txt",
         "", 1, "pmfErrorsAndFriction.txt: x_end of bin 0 is 0.2500001 but the summary's next bin starts at 0.25"},
        {"sed -i '1s/ friction / gamma /' work_distributions/pmfErrorsAndFriction.txt", "", 1,
         "pmfErrorsAndFriction.txt: the header lacks the column friction"},
        {"sed -i '2s/^1 /one /' work_distributions/Bin_0_to_0.25_Angstrom.txt", "--bins 0", 1,
         "work_distributions/Bin_0_to_0.25_Angstrom.txt line 2: 'one' is not a number"},
        {"sed -i '3s/ 6$//' velocity_distributions/Bin_0_to_0.25_Angstrom.txt", "--bins 0", 1,
         "velocity_distributions/Bin_0_to_0.25_Angstrom.txt line 3: expected 6 columns, found 5"},
        {"printf 'x  PMF_first25  SE_first25  PMF_first50  SE_first50  PMF_first75  SE_first75  PMF_all  SE_all  "
         "PMF_secondHalf  SE_secondHalf\\n0  0  0  0  0  0  0  0  0  0  0\\n0.5  1  1  1  1  1  1  1  1  1  1\\n' > "
         "work_distributions/pmfConvergence.txt",
         "", 1, "pmfConvergence.txt: its rows are not the 5 bin edges of"},
        {"printf 'x  PMF_all\\n0  0\\n' > work_distributions/pmfConvergence.txt", "", 1,
         "pmfConvergence.txt: the header lacks the columns PMF_first25"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.change) + " | " + c.options);
        TemporaryFolder folder;
        copyFourBins(folder);
        ASSERT_EQ(std::system(("cd '" + folder.path() + "' && " + c.change).c_str()), 0);
        const Outcome plot = runIn(folder, python + " '" + tool + "' " + c.options + " --out pictures");
        EXPECT_EQ(plot.status, c.status) << plot.err;
        EXPECT_NE(plot.err.find(c.message), std::string::npos) << plot.err;
        EXPECT_FALSE(fileExists(folder / "pictures/pmf.png"));
    }
}

// A stand-in matplotlib that cannot be imported, put first on the module path
// of every python3 the tool may try.
void blockMatplotlib(const TemporaryFolder& folder) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.path() + "/blocked/matplotlib'").c_str()), 0);
    writeFile(folder / "blocked/matplotlib/__init__.py", "raise ImportError('matplotlib blocked by the test')\n");
}

TEST(PlotTool, HelpNeedsNoMatplotlib) {
    REQUIRE_INTERPRETER(python, anyPython, "python3");
    TemporaryFolder folder;
    blockMatplotlib(folder);
    // -S leaves out every site-packages folder; the blocked module stands in
    // for one that is missing even there.
    for (const std::string& run :
         {python + " -S '" + tool + "' --help", "PYTHONPATH=\"$PWD/blocked\" " + python + " '" + tool + "' --help"}) {
        SCOPED_TRACE(run);
        const Outcome help = runIn(folder, run);
        EXPECT_EQ(help.status, 0) << help.err;
        for (const char* option :
             {"--results", "--exact", "--bins", "--out", "--energy-unit", "--coordinate-unit", "--temperature"}) {
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
        }
        EXPECT_NE(help.out.find("kJ/mol"), std::string::npos);
    }
}

TEST(PlotTool, SaysInOneLineWhatToInstallWhenNoPythonHasMatplotlib) {
    REQUIRE_INTERPRETER(python, anyPython, "python3");
    TemporaryFolder folder;
    copyFourBins(folder);
    blockMatplotlib(folder);
    const Outcome plot = runIn(folder, "PYTHONPATH=\"$PWD/blocked\" " + python + " '" + tool + "' --out pictures");
    EXPECT_EQ(plot.status, 1);
    EXPECT_EQ(std::count(plot.err.begin(), plot.err.end(), '\n'), 1) << plot.err;
    EXPECT_EQ(plot.err.rfind("pulldist-plot: no python3 with matplotlib found", 0), 0u) << plot.err;
    EXPECT_NE(plot.err.find("apt-get install python3-matplotlib"), std::string::npos) << plot.err;
    EXPECT_FALSE(fileExists(folder / "pictures/pmf.png"));
}

TEST(PlotTool, RunsUnderAPython3WithMatplotlibWhateverStartedIt) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    TemporaryFolder folder;
    copyFourBins(folder);
    // Started by an interpreter that cannot see matplotlib, the tool hands
    // itself over to one that can.
    const Outcome handedOver = runIn(folder, python + " -S '" + tool + "' --out handed");
    ASSERT_EQ(handedOver.status, 0) << handedOver.err;
    expectPicture(folder, "handed", "friction", handedOver.out);

    // The built script runs by itself, with the tool's text below the
    // interpreter line the build wrote.
    const std::string built = readFile(builtTool());
    ASSERT_EQ(built.rfind("#!/", 0), 0u) << builtTool();
    const std::string interpreter = built.substr(2, built.find('\n') - 2);
    EXPECT_TRUE(succeeds(interpreter + " -c 'import matplotlib'"))
        << builtTool() << " starts with " << interpreter << ", which has no matplotlib; configure again now that "
        << python << " has it";
    const std::string source = readFile(tool);
    EXPECT_EQ(built.substr(built.find('\n')), source.substr(source.find('\n')))
        << builtTool() << " is not the current tool; configure again";
    const Outcome direct = runIn(folder, "'" + builtTool() + "' --temperature 300 --out direct");
    ASSERT_EQ(direct.status, 0) << direct.err;
    expectPicture(folder, "direct", "diffusion", direct.out);
}

// The one-way estimates beside the forward-and-back PMF: on a simulated run
// back and forth, both directions of the sweeps, each relative to the edge
// where its sweeps enter the range, the forward-and-back PMF shifted there;
// on one-way pulls the forward sweeps alone, with no forward-and-back PMF to
// compare; without a temperature no picture; a file of another run refused.
TEST(PlotTool, DrawsTheOneWayEstimatesBesideTheForwardAndBackPmf) {
    REQUIRE_INTERPRETER(python, pythonWithMatplotlib, "python3 with matplotlib");
    // A simulated run analysed at 300 K, and the table of its one-way picture.
    const auto drawn = [&](const TemporaryFolder& folder, const std::string& options) {
        EXPECT_EQ(runSimulator(folder.path(), "--speed 1000 --cycles 4 --seed 2 " + options), 0);
        EXPECT_EQ(runPulldistWith(folder.path(), {"--temperature", "300", "--quiet"}, readFile(folder / "answers.txt"))
                      .status,
                  0);
        const Outcome plot = runIn(folder, python + " '" + tool + "' --exact exactPMF.txt --out pictures");
        EXPECT_EQ(plot.status, 0) << plot.err;
        expectPicture(folder, "pictures", "pmf_one_way", plot.out);
        return readNumbers(folder / "pictures/pmf_one_way.txt");
    };
    {
        TemporaryFolder folder;
        const auto table = drawn(folder, "");
        const auto file = readNumbers(folder / "work_distributions/pmfOneWay.txt");  // direction reads as 0
        const auto statistics = readNumbers(folder / "work_distributions/pmfErrorsAndFriction.txt");
        ASSERT_EQ(table.size(), 52u);
        ASSERT_EQ(file.size(), 52u);
        ASSERT_EQ(statistics.size(), 25u);
        for (std::size_t i = 0; i < 52; ++i) {
            EXPECT_EQ(table[i][0], file[i][0]) << i;
            EXPECT_EQ(table[i][1], i < 26 ? 0 : 1) << i;
            EXPECT_EQ(table[i][2], file[i][5]) << "PMF_cumulant " << i;
            EXPECT_EQ(table[i][4], file[i][7]) << "PMF_exponential " << i;
            EXPECT_EQ(table[i][6], file[i][9] < 10 ? 1 : 0) << "fewer than 10 effective pulls " << i;
        }
        // Forward: the statistics file's PMF_wMean as it is; reverse: less
        // its value at the end of the range (column 19, PMF_wMean_end).
        const double end = statistics[24][19];
        for (std::size_t i = 0; i < 25; ++i) {
            EXPECT_EQ(table[i][7], statistics[i][1]) << i;
            EXPECT_DOUBLE_EQ(table[26 + i][7], statistics[i][1] - end) << i;
        }
        EXPECT_EQ(table[51][7], 0);
    }
    {
        TemporaryFolder folder;
        const auto table = drawn(folder, "--one-way");
        ASSERT_EQ(table.size(), 26u);
        for (const auto& row : table) {
            EXPECT_EQ(row[1], 0);
            EXPECT_TRUE(std::isfinite(row[2]));
            EXPECT_TRUE(std::isnan(row[7]));
        }
        // A one-way file of another run, with other edges, is refused.
        writeFile(folder / "work_distributions/pmfOneWay.txt",
                  "x_i  direction  sweeps  meanWork  SD_work  PMF_cumulant  SE_PMF_cumulant  PMF_exponential  "
                  "SE_PMF_exponential  effectivePulls\n0  forward  1  0  0  0  0  0  0  1\n");
        const Outcome refused = runIn(folder, python + " '" + tool + "' --out other");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("pmfOneWay.txt: the forward rows are not at the 26 bin edges"), std::string::npos)
            << refused.err;
        EXPECT_FALSE(fileExists(folder / "other/pmf.png"));

        ASSERT_EQ(runPulldistWith(folder.path(), {"--quiet"}, readFile(folder / "answers.txt")).status, 0);
        const Outcome cold = runIn(folder, python + " '" + tool + "' --out cold");
        ASSERT_EQ(cold.status, 0) << cold.err;
        EXPECT_FALSE(fileExists(folder / "cold/pmf_one_way.png"));
        EXPECT_TRUE(fileExists(folder / "cold/pmf.png"));
    }
}

}  // namespace
