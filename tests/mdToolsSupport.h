// Running the built simulator, converter and pulldist as a user would, in
// temporary folders, and reading back what they wrote.
#pragma once

#include "commandRun.h"
#include "simulatedRuns.h"

#include <string>
#include <vector>

namespace mdtools_test {

using testing_support::ExactPmf;
using testing_support::readSummaryFile;
using testing_support::SummaryRow;

class Folder {
public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names of the entries, hidden ones included, sorted.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
bool exists(const std::string& path);

// The exit status (-1 when killed by a signal or the time limit), standard
// output and error of a command.
using Outcome = testing_support::CommandOutcome;

// Runs `command` through the shell in `folder`, under a time limit.
Outcome run(const std::string& folder, const std::string& command, int seconds = 120);

// The programs, quoted for the shell.
std::string simulateProgram();
std::string convertProgram();
std::string pulldistProgram();
// A fixture file of tests/md-samples.
std::string sample(const std::string& name);

// pulldist run in `folder` with the answers of answers.txt there.
Outcome runPulldist(const std::string& folder);

// The summary that pulldist wrote in `folder`.
std::vector<SummaryRow> readSummary(const std::string& folder);

// The largest excess, in kT, of |PMF_wMean - exact| over 3 standard errors of
// the running sum plus 0.5 kT, over all bins; <= 0 when the estimate follows
// the exact PMF.
double worstExcessOverTolerance(const std::vector<SummaryRow>& rows, const ExactPmf& exact, double kT);

// The six numbers of each line of an FR.txt.
std::vector<std::vector<double>> readSteps(const std::string& path);

}  // namespace mdtools_test
