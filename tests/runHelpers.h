// Running the built pulldist as a user would: in a folder of its own, with
// answers piped on standard input, under a time limit.
#pragma once

#include <string>
#include <vector>

#include "commandRun.h"

namespace testing_support {

// The exit status (-1 when killed by the time limit or a signal), standard
// output and error, and the peak resident memory of a run.
using RunResult = CommandOutcome;

// Runs pulldist in `folder` with `answers` on standard input; `environment`
// holds NAME=value settings for its environment, separated by blanks.
RunResult runPulldist(const std::string& folder, const std::string& answers, int timeLimitSeconds = 60,
                      const std::string& environment = "");

// The same with command-line arguments, each passed as it is.
RunResult runPulldistWith(const std::string& folder, const std::vector<std::string>& arguments,
                          const std::string& answers = "", int timeLimitSeconds = 60,
                          const std::string& environment = "");

// Runs pulldist-simulate with `options` (words for the shell) and --dir
// `folder`, its standard output thrown away; the command as it ran goes to
// `command` for a failure message. Returns std::system's status: 0 when it
// succeeded.
int runSimulator(const std::string& folder, const std::string& options, std::string* command = nullptr);

// The run record of a folder's results: it records what differs from one
// run of the same results to the next (the command line, the inputs'
// modification times), so comparisons of two runs' files leave it out.
bool isRunRecord(const std::string& relativePath);

// The folders of the reference runs in tests/conformance, sorted.
std::vector<std::string> referenceCases();

// The "And it took N seconds" figure depends on the clock.
std::string maskSeconds(const std::string& stdoutText);

// All regular files below `folder`, as paths relative to it, sorted.
std::vector<std::string> filesBelow(const std::string& folder);

// Where two texts first differ, for a readable failure message.
std::string firstDifference(const std::string& actual, const std::string& expected);

// The result files this project writes beside those the references hold (the
// statistics, the PMF of each input, its convergence, the diffusion profile,
// the bootstrap), by their path below the result folder.
bool isAddedResult(const std::string& relativePath);
// Those of them that every complete run writes.
const std::vector<std::string>& addedResultsOfEveryRun();
// The result files of a complete run over `bins` position bins without a
// temperature or a bootstrap: two distribution files a bin, the summary and
// the added files of every run.
std::size_t resultFilesOfARun(std::size_t bins);

}  // namespace testing_support
