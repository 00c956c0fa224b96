#include "statistics/pmfErrors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "inFolder.h"
#include "results/tableFile.h"
#include "statistics/cycleEstimator.h"
#include "statistics/cycleStatistics.h"
#include "statistics/frictionEstimator.h"
#include "statistics/frictionVerdict.h"

namespace {

using pulldist::PositionBin;
using testing_support::InFolder;

// Traversal sums of the given (S_t, n_t), and the reference value of the
// cluster-robust error straight from its definition.
pulldist::TraversalSums sumsOf(const std::vector<std::pair<double, double>>& traversals) {
    pulldist::TraversalSums sums;
    for (const auto& t : traversals) sums.add(t.first, t.second);
    return sums;
}

double clusterError(const std::vector<std::pair<double, double>>& traversals) {
    double S = 0, N = 0;
    for (const auto& t : traversals) S += t.first, N += t.second;
    const double m = S / N;
    double squares = 0;
    for (const auto& t : traversals) squares += (t.first - m * t.second) * (t.first - m * t.second);
    const double T = static_cast<double>(traversals.size());
    return std::sqrt(T / (T - 1) * squares) / N;
}

TEST(TraversalError, ClusterRobustOverTraversalsAndNaNBelowTwo) {
    const std::vector<std::pair<double, double>> three = {{5, 2}, {2, 1}, {3.5, 1}};
    EXPECT_DOUBLE_EQ(pulldist::traversalStandardError(sumsOf(three)), clusterError(three));
    EXPECT_TRUE(std::isnan(pulldist::traversalStandardError(sumsOf({{5, 2}}))));
    EXPECT_TRUE(std::isnan(pulldist::traversalStandardError(sumsOf({}))));
    // Two traversals of equal means: no spread between them, whatever the steps did.
    EXPECT_EQ(pulldist::traversalStandardError(sumsOf({{4, 2}, {6, 3}})), 0);
}

// A bin of width 0.5 whose two sides have the given mean works, counts,
// speed sums and traversals.
void side(PositionBin& b, double mean, std::int64_t count, double speedSum,
          const std::vector<std::pair<double, double>>& traversals) {
    b.moments.mean = mean;
    b.workSums.count = count;
    b.workSums.scaledWork = mean * static_cast<double>(count);
    b.workSums.speed = speedSum;
    b.traversalSums = sumsOf(traversals);
}

TEST(Friction, DissipationOverSpeedAndBinWidth) {
    PositionBin F(0, 0.5, 1, 1), R(0, 0.5, 1, 1);
    const std::vector<std::pair<double, double>> f = {{6, 2}, {3.5, 1}, {2.5, 1}};  // mean 3
    const std::vector<std::pair<double, double>> r = {{1.5, 2}, {0.5, 1}};           // mean 2/3
    side(F, 3, 4, 24, f);      // speed 6 Å/ns
    side(R, 2.0 / 3, 3, 12, r);  // speed 4 Å/ns
    const pulldist::BinFriction b = pulldist::frictionOf(F, R);
    EXPECT_DOUBLE_EQ(b.dissipatedWork, (3 + 2.0 / 3) / 2);
    EXPECT_DOUBLE_EQ(b.speed, 5);
    EXPECT_DOUBLE_EQ(b.friction, b.dissipatedWork / (5 * 0.5));
    const double se = std::sqrt(clusterError(f) * clusterError(f) + clusterError(r) * clusterError(r)) / 2;
    EXPECT_DOUBLE_EQ(b.seDissipatedWork, se);
    EXPECT_DOUBLE_EQ(b.seFriction, se / (5 * 0.5));

    // A side that counted nothing leaves the dissipation unknown.
    PositionBin empty(0, 0.5, 1, 1);
    const pulldist::BinFriction none = pulldist::frictionOf(F, empty);
    EXPECT_TRUE(std::isnan(none.dissipatedWork) && std::isnan(none.friction) && std::isnan(none.seFriction));
}

// The rows of a statistics file written in the current folder, the header
// apart, every field read as a double (nan and inf included).
std::vector<std::vector<double>> statisticsRows(const std::string& text, std::size_t columns) {
    std::istringstream rows(text.substr(text.find('\n') + 1));
    std::vector<std::vector<double>> v;
    std::string line;
    while (std::getline(rows, line)) {
        std::istringstream fields(line);
        v.emplace_back();
        std::string field;
        while (fields >> field) v.back().push_back(std::strtod(field.c_str(), nullptr));
        EXPECT_EQ(v.back().size(), columns) << line;
    }
    return v;
}

// The statistics of a run whose pulling cycles counted nothing: every
// error clustered on cycles or inputs is NaN.
pulldist::CycleStatistics noCycles(const pulldist::BinSet& f, const pulldist::BinSet& r) {
    return pulldist::cycleStatisticsOf(pulldist::CycleSums(f.bins.size(), 1), f, r, 0, 0, 1);
}

// The statistics file of the two sets, and their diffusion profile at kT,
// as the estimators make their tables.
void writeStatistics(pulldist::ResultSet& results, const pulldist::BinSet& f, const pulldist::BinSet& r) {
    const pulldist::CycleStatistics cycles = noCycles(f, r);
    const std::vector<pulldist::BinFriction> quoted = pulldist::quotedFrictionProfile(cycles);
    const pulldist::RangeEdges edges(f, std::nan(""));
    pulldist::writeTable(results, pulldist::pmfErrorsTable(f, r, edges, cycles, quoted, "kcal/mol"));
}
void writeDiffusion(pulldist::ResultSet& results, const pulldist::BinSet& f, const pulldist::BinSet& r, double kT) {
    const pulldist::CycleStatistics cycles = noCycles(f, r);
    const std::vector<pulldist::BinFriction> quoted = pulldist::quotedFrictionProfile(cycles);
    const pulldist::RangeEdges edges(f, std::nan(""));
    pulldist::writeTable(results, pulldist::diffusionTable(f, edges, quoted, kT, cycles.quotable(), "kcal/mol"));
}

const std::string statisticsHeader =
    "x_i  PMF_wMean  SE_PMF_steps  SE_PMF_traversals  stepsForward  stepsReverse  traversalsForward  "
    "traversalsReverse  SE_wMeanForward_traversals  SE_wMeanReverse_traversals  dissipatedWork  "
    "SE_dissipatedWork  meanSpeed  friction  SE_friction  frictionResolved  bothDirections  "
    "fewerThan10Traversals  x_end  PMF_wMean_end  SE_PMF_steps_end  SE_PMF_traversals_end  SE_PMF_cycles  "
    "cycles  clusters  cyclesPerCluster  SE_dissipatedWork_cycles  SE_friction_cycles  SE_PMF_inputs  "
    "SE_PMF_cycles_end  SE_PMF_inputs_end  friction_low  friction_high  inputsInError\n";
constexpr std::size_t statisticsColumns = 34;

// Columns of the statistics file.
enum Column : std::size_t {
    x = 0, pmf = 1, sePmfSteps = 2, sePmfTraversals = 3, stepsForward = 4, traversalsForward = 6,
    traversalsReverse = 7, seForward = 8, dissipated = 10, speed = 12, friction = 13, seFriction = 14,
    resolved = 15, both = 16, few = 17, xEnd = 18, pmfEnd = 19, sePmfStepsEnd = 20, sePmfTraversalsEnd = 21
};

// Two bins 0.5 wide from 0: bin 0 with steps both ways, bin 1 with forward
// steps only, until a test gives it reverse ones.
void twoBins(pulldist::BinSet& f, pulldist::BinSet& r) {
    for (double start : {0.0, 0.5}) {
        f.bins.emplace_back(start, start + 0.5, 1, 1);
        r.bins.emplace_back(start, start + 0.5, 1, 1);
    }
    side(f.bins[0], 3, 4, 24, {{6, 2}, {3.5, 1}, {2.5, 1}});
    side(r.bins[0], 1, 2, 8, {{1.25, 1}, {0.75, 1}});
    side(f.bins[1], 2, 2, 2, {{2, 1}, {2, 1}});
}

TEST_F(InFolder, TheStatisticsFileAddsBinErrorsInQuadratureAfterEachRow) {
    pulldist::BinSet f, r;
    twoBins(f, r);
    side(r.bins[1], 4, 2, 2, {{4, 1}, {4, 1}});
    f.bins[0].moments.standardError = 0.3;
    r.bins[0].moments.standardError = 0.4;
    f.bins[1].moments.standardError = 0.1;
    r.bins[1].moments.standardError = 0.2;
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    pulldist::ResultSet results;
    writeStatistics(results, f, r);
    results.commit();
    const std::string text = testing_support::readFile("work_distributions/pmfErrorsAndFriction.txt");
    ASSERT_EQ(text.compare(0, statisticsHeader.size(), statisticsHeader), 0) << text;
    const auto v = statisticsRows(text, statisticsColumns);
    ASSERT_EQ(v.size(), 2u);
    const double seF = clusterError({{6, 2}, {3.5, 1}, {2.5, 1}}), seR = clusterError({{1.25, 1}, {0.75, 1}});
    // Row 0: the PMF and both of its errors are 0 at the start.
    EXPECT_EQ(v[0][pmf] + v[0][sePmfSteps] + v[0][sePmfTraversals], 0);
    EXPECT_EQ(v[0][stepsForward], 4);
    EXPECT_EQ(v[0][traversalsForward], 3);
    EXPECT_EQ(v[0][traversalsReverse], 2);
    EXPECT_DOUBLE_EQ(v[0][seForward], seF);
    EXPECT_DOUBLE_EQ(v[0][dissipated], 2);  // (3 + 1) / 2
    EXPECT_DOUBLE_EQ(v[0][speed], 5);       // (6 + 4) / 2
    EXPECT_DOUBLE_EQ(v[0][friction], 2 / (5 * 0.5));
    // Row 1: bin 0's half difference and half its errors added in quadrature.
    EXPECT_DOUBLE_EQ(v[1][pmf], 1);
    EXPECT_DOUBLE_EQ(v[1][sePmfSteps], std::sqrt(0.3 * 0.3 + 0.4 * 0.4) / 2);
    EXPECT_DOUBLE_EQ(v[1][sePmfTraversals], std::sqrt(seF * seF + seR * seR) / 2);
    EXPECT_EQ(v[1][seForward], 0);  // equal traversal means
    // The end of each bin: the next row's start and PMF, and after the last
    // bin its own increment (4 - 2) / 2 = -1 added.
    EXPECT_EQ(v[0][xEnd], v[1][x]);
    EXPECT_EQ(v[0][pmfEnd], v[1][pmf]);
    EXPECT_EQ(v[0][sePmfTraversalsEnd], v[1][sePmfTraversals]);
    EXPECT_EQ(v[1][xEnd], 1);
    EXPECT_DOUBLE_EQ(v[1][pmfEnd], 0);
    EXPECT_DOUBLE_EQ(v[1][sePmfStepsEnd], std::sqrt(0.3 * 0.3 + 0.4 * 0.4 + 0.1 * 0.1 + 0.2 * 0.2) / 2);
    // Both bins counted both ways on fewer than 10 traversals. Bin 0's
    // friction 1.6 has the error 1/2 sqrt(0.2165^2 + 0.25^2) / 2.5 = 0.066,
    // bin 1's friction (2 + 4) / 2 / (1 * 0.5) = 6 none: both resolved.
    EXPECT_EQ(v[0][both], 1);
    EXPECT_EQ(v[1][both], 1);
    EXPECT_EQ(v[0][few], 1);
    EXPECT_NEAR(v[0][seFriction], 0.066, 0.001);
    EXPECT_EQ(v[1][friction], 6);
    EXPECT_EQ(v[0][resolved], 1);
    EXPECT_EQ(v[1][resolved], 1);
    // The added files print the shortest text that reads back: the friction
    // 2 / 2.5 as 0.8, not as %.18g's 0.800000000000000044.
    EXPECT_NE(text.find("  0.8  "), std::string::npos) << text;
}

// A bin with steps in one direction only: its increment is unknown, so the
// PMF and both of its errors are NaN at every x past its start, while the
// bin's own start and the rows before keep theirs; the columns that do not
// cross it (counts, the later bins' friction) are as they were.
TEST_F(InFolder, ThePmfStopsAtTheFirstBinWithoutStepsInBothDirections) {
    pulldist::BinSet f, r;
    for (double start : {2.0, 2.25, 2.5, 2.75}) {
        f.bins.emplace_back(start, start + 0.25, 1, 1);
        r.bins.emplace_back(start, start + 0.25, 1, 1);
    }
    std::vector<std::pair<double, double>> many;
    for (int t = 0; t < 12; ++t) many.push_back({1.0 + 0.01 * t, 1});
    side(f.bins[0], 1.055, 12, 1200, many);
    side(r.bins[0], 1.055, 12, 1200, many);
    side(f.bins[1], 2, 2, 2, {{2, 1}, {2, 1}});  // no reverse step
    for (std::size_t i : {2u, 3u}) {
        side(f.bins[i], 3, 12, 1200, many);
        side(r.bins[i], 1, 12, 1200, many);
    }
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    pulldist::ResultSet results;
    writeStatistics(results, f, r);
    results.commit();
    const auto v = statisticsRows(testing_support::readFile("work_distributions/pmfErrorsAndFriction.txt"), statisticsColumns);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ((std::vector<double>{v[0][both], v[1][both], v[2][both], v[3][both]}),
              (std::vector<double>{1, 0, 1, 1}));
    EXPECT_EQ(v[0][few], 0);  // 12 traversals each way
    EXPECT_EQ(v[1][few], 1);
    EXPECT_DOUBLE_EQ(v[1][pmf], 0);  // bin 0 added nothing: equal means
    EXPECT_TRUE(std::isnan(v[1][pmfEnd]));
    for (std::size_t i : {2u, 3u}) {
        for (Column c : {pmf, sePmfSteps, sePmfTraversals, pmfEnd, sePmfStepsEnd, sePmfTraversalsEnd}) {
            EXPECT_TRUE(std::isnan(v[i][c])) << "row " << i << " column " << c;
        }
        EXPECT_DOUBLE_EQ(v[i][dissipated], 2);
        EXPECT_EQ(v[i][xEnd], 2.25 + 0.25 * static_cast<double>(i));
    }
    EXPECT_TRUE(std::isnan(v[1][friction]));
    EXPECT_EQ(v[1][resolved], 0);
}

// The diffusion profile: D = kT / γ with its 95 % interval and verdict, per
// bin from x_i to x_end. Bin 0's friction 0.8 is resolved; bin 1 counted
// steps one way only and has no friction at all.
TEST_F(InFolder, TheDiffusionProfileGivesDWithItsIntervalAndVerdict) {
    pulldist::BinSet f, r;
    twoBins(f, r);
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    pulldist::ResultSet results;
    writeDiffusion(results, f, r, 0.6);
    results.commit();
    const std::string text = testing_support::readFile("work_distributions/diffusionProfile.txt");
    const std::string header = "x_i  kT  diffusion  SE_diffusion  D_low  D_high  resolved  x_end  errorOverCycles\n";
    ASSERT_EQ(text.compare(0, header.size(), header), 0) << text;
    const auto v = statisticsRows(text, 9);
    ASSERT_EQ(v.size(), 2u);
    const pulldist::BinFriction b = pulldist::frictionOf(f.bins[0], r.bins[0]);
    ASSERT_DOUBLE_EQ(b.friction, 2 / (5 * 0.5));
    EXPECT_EQ(v[0][1], 0.6);
    EXPECT_DOUBLE_EQ(v[0][2], 0.6 / 0.8);
    EXPECT_DOUBLE_EQ(v[0][3], 0.6 * b.seFriction / (0.8 * 0.8));
    EXPECT_DOUBLE_EQ(v[0][4], 0.6 / (0.8 + 1.96 * b.seFriction));
    EXPECT_DOUBLE_EQ(v[0][5], 0.6 / (0.8 - 1.96 * b.seFriction));
    EXPECT_EQ(v[0][6], 1);
    EXPECT_EQ(v[0][7], 0.5);
    for (std::size_t c = 2; c <= 5; ++c) EXPECT_TRUE(std::isnan(v[1][c])) << c;
    EXPECT_EQ(v[1][6], 0);
    EXPECT_EQ(v[1][7], 1);
    EXPECT_EQ(v[0][8], 0);  // no cycles: the traversal error
    EXPECT_NE(text.find("\n0  0.6  "), std::string::npos) << text;  // shortest text: kT as 0.6
}

}  // namespace
