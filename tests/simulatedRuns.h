// Runs on simulated trajectories: the shift of the physics tests' seeds, and
// reading what a run left, the rows of the summary and the exact PMF that the
// simulator wrote beside the trajectory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// PULLDIST_PHYSICS_SEED=N in the environment moves the seeds of the physics
// tests by N, to try their checks on other runs.
inline std::uint64_t seedShift() {
    const char* text = std::getenv("PULLDIST_PHYSICS_SEED");
    return text ? std::strtoull(text, nullptr, 10) : 0;
}

// One row of workPeaksAndAverages.txt.
struct SummaryRow {
    double x, pmfMean, forwardMean, forwardError, reverseMean, reverseError;
};

inline std::vector<SummaryRow> readSummaryFile(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);  // the column names
    std::vector<SummaryRow> rows;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        double v[9];
        for (double& f : v) fields >> f;
        rows.push_back({v[0], v[1], v[3], v[4], v[6], v[7]});
    }
    return rows;
}

// exactPMF.txt of the simulator, interpolated linearly.
class ExactPmf {
public:
    ExactPmf() = default;
    explicit ExactPmf(const std::string& path) {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            double x = 0, g = 0;
            fields >> x >> g;
            x_.push_back(x);
            y_.push_back(g);
        }
    }
    double at(double v) const {
        for (std::size_t i = 0; i + 1 < x_.size(); ++i) {
            if (v >= x_[i] && v <= x_[i + 1]) return y_[i] + (v - x_[i]) / (x_[i + 1] - x_[i]) * (y_[i + 1] - y_[i]);
        }
        return v < x_.front() ? y_.front() : y_.back();
    }

private:
    std::vector<double> x_, y_;
};

}  // namespace testing_support
