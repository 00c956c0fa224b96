#include "mdToolsSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mdtools_test {

Folder::Folder() {
    char pattern[] = "/tmp/pulldist-md-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? made : "";
}

Folder::~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> Folder::entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

Outcome run(const std::string& folder, const std::string& command, int seconds) {
    return testing_support::runInFolder(folder, command, "", seconds);
}

std::string simulateProgram() {
    return "\"" PULLDIST_SIMULATE_EXE "\"";
}

std::string convertProgram() {
    return "\"" PULLDIST_CONVERT_EXE "\"";
}

std::string pulldistProgram() {
    return "\"" PULLDIST_EXE "\"";
}

std::string sample(const std::string& name) {
    return std::string(MD_SAMPLES_DIR) + "/" + name;
}

Outcome runPulldist(const std::string& folder) {
    return run(folder, pulldistProgram() + " < answers.txt");
}

std::vector<SummaryRow> readSummary(const std::string& folder) {
    return readSummaryFile(folder + "/work_distributions/workPeaksAndAverages.txt");
}

double worstExcessOverTolerance(const std::vector<SummaryRow>& rows, const ExactPmf& exact, double kT) {
    double estimate = 0, variance = 0, worst = -1e300;
    const double origin = exact.at(rows.front().x);
    for (const SummaryRow& r : rows) {
        const double deviation = std::fabs(estimate - (exact.at(r.x) - origin));
        worst = std::max(worst, (deviation - 3 * std::sqrt(variance) - 0.5 * kT) / kT);
        estimate += (r.forwardMean - r.reverseMean) / 2;
        variance += (r.forwardError * r.forwardError + r.reverseError * r.reverseError) / 4;
    }
    return worst;
}

std::vector<std::vector<double>> readSteps(const std::string& path) {
    std::istringstream in(readText(path));
    std::string line;
    std::vector<std::vector<double>> steps;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> v(6);
        for (double& f : v) fields >> f;
        steps.push_back(v);
    }
    return steps;
}

}  // namespace mdtools_test
