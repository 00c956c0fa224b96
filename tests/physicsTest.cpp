// The physics of the estimate: on a simulated pulling run whose PMF is known
// by quadrature, PMF_wMean must follow it, and the same check must reject an
// estimate with the wrong sign or without the factor 1/2.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

constexpr double kT = 0.0019872041 * 300;  // kcal/mol at the simulator's 300 K

struct Curve {
    std::vector<double> x, y;
    double at(double v) const {
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            if (v >= x[i] && v <= x[i + 1]) return y[i] + (v - x[i]) / (x[i + 1] - x[i]) * (y[i + 1] - y[i]);
        }
        return v < x.front() ? y.front() : y.back();
    }
};

struct SummaryRow {
    double x, pmfMean, forwardMean, forwardError, reverseMean, reverseError;
};

std::vector<SummaryRow> readSummary(const std::string& path) {
    std::istringstream in(readFile(path));
    std::string line;
    std::getline(in, line);  // header
    std::vector<SummaryRow> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double v[9];
        for (double& f : v) fields >> f;
        rows.push_back({v[0], v[1], v[3], v[4], v[6], v[7]});
    }
    return rows;
}

Curve readExact(const std::string& path) {
    std::istringstream in(readFile(path));
    std::string line;
    Curve c;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double x, pmf;
        fields >> x >> pmf;
        c.x.push_back(x);
        c.y.push_back(pmf);
    }
    return c;
}

// The largest excess, in kT, of |estimate - exact| over the tolerance
// 3 sigma + 0.5 kT, where sigma is the standard error of the running sum from
// the standard errors of the mean works; <= 0 means the estimate passes.
double worstExcess(const std::vector<SummaryRow>& rows, const Curve& exact, double sign, double factor) {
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
    const std::string simulate =
        std::string("'") + PULLDIST_SIMULATE_EXE + "' --cycles 3 --dir '" + folder.path() + "' > /dev/null";
    ASSERT_EQ(std::system(simulate.c_str()), 0);
    const RunResult run = runPulldist(folder.path(), readFile(folder / "answers.txt"), 300);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<SummaryRow> rows = readSummary(folder / "work_distributions/workPeaksAndAverages.txt");
    const Curve exact = readExact(folder / "exactPMF.txt");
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

}  // namespace
