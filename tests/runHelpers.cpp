#include "runHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace {
RunResult runCommand(const std::string& folder, const std::string& arguments, const std::string& answers,
                     int timeLimitSeconds, const std::string& environment) {
    return runInFolder(folder, shellWord(PULLDIST_EXE) + arguments, answers, timeLimitSeconds, environment);
}
}  // namespace

RunResult runPulldist(const std::string& folder, const std::string& answers, int timeLimitSeconds,
                      const std::string& environment) {
    return runCommand(folder, "", answers, timeLimitSeconds, environment);
}

RunResult runPulldistWith(const std::string& folder, const std::vector<std::string>& arguments,
                          const std::string& answers, int timeLimitSeconds, const std::string& environment) {
    std::string words;
    for (const std::string& a : arguments) words += " " + shellWord(a);
    return runCommand(folder, words, answers, timeLimitSeconds, environment);
}

int runSimulator(const std::string& folder, const std::string& options, std::string* command) {
    const std::string line = shellWord(PULLDIST_SIMULATE_EXE) + " " + options + " --dir " + shellWord(folder) + " > /dev/null";
    if (command) *command = line;
    return std::system(line.c_str());
}

std::vector<std::string> referenceCases() {
    std::vector<std::string> cases;
    for (const auto& entry : std::filesystem::directory_iterator(PULLDIST_CONFORMANCE_DIR)) {
        if (entry.is_directory()) cases.push_back(entry.path().filename().string());
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::string maskSeconds(const std::string& text) {
    const std::string before = "And it took ";
    std::string masked = text;
    for (std::size_t at = masked.find(before); at != std::string::npos; at = masked.find(before, at + 1)) {
        const std::size_t digits = at + before.size();
        std::size_t end = digits;
        while (end < masked.size() && masked[end] >= '0' && masked[end] <= '9') ++end;
        if (end > digits && masked.compare(end, 8, " seconds") == 0) masked.replace(digits, end - digits, "N");
    }
    return masked;
}

std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string firstDifference(const std::string& actual, const std::string& expected) {
    std::size_t line = 1, start = 0, i = 0;
    for (; i < actual.size() && i < expected.size() && actual[i] == expected[i]; ++i) {
        if (actual[i] == '\n') ++line, start = i + 1;
    }
    if (i == actual.size() && i == expected.size()) return "no difference";
    auto lineAt = [&](const std::string& s) {
        const std::size_t end = s.find('\n', start);
        return s.substr(start, std::min<std::size_t>(end == std::string::npos ? s.size() - start : end - start, 200));
    };
    return "line " + std::to_string(line) + ":\n  actual:   " + lineAt(actual) + "\n  expected: " + lineAt(expected);
}

const std::vector<std::string>& addedResultsOfEveryRun() {
    static const std::vector<std::string> files = {"work_distributions/pmfErrorsAndFriction.txt",
                                                   "work_distributions/pmfByInput.txt",
                                                   "work_distributions/pmfConvergence.txt",
                                                   "work_distributions/pmfOneWay.txt",
                                                   "work_distributions/pullWorks.txt",
                                                   "work_distributions/run.json"};
    return files;
}

bool isRunRecord(const std::string& relativePath) {
    return relativePath == "work_distributions/run.json";
}

bool isAddedResult(const std::string& relativePath) {
    static const std::vector<std::string> optional = {"work_distributions/diffusionProfile.txt",
                                                      "work_distributions/frictionOverRange.txt",
                                                      "work_distributions/pmfBootstrap.txt",
                                                      "work_distributions/pmfBootstrapProfiles.txt"};
    const std::vector<std::string>& always = addedResultsOfEveryRun();
    return std::find(always.begin(), always.end(), relativePath) != always.end() ||
           std::find(optional.begin(), optional.end(), relativePath) != optional.end();
}

std::size_t resultFilesOfARun(std::size_t bins) {
    return 2 * bins + 1 + addedResultsOfEveryRun().size();
}

}  // namespace testing_support
