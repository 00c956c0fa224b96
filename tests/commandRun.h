// The one way the tests run a built program: a shell command in a folder,
// with a text on its standard input, under a time limit, its standard
// output and error captured and its peak memory measured.
#pragma once

#include <string>

namespace testing_support {

struct CommandOutcome {
    int status = -1;  // exit status; -1 when killed by the time limit or a signal
    std::string out, err;
    long peakKiB = -1;  // the peak resident memory of the command, whatever ran before it
};

// `command` (a shell command) in `folder`; `environment` is put before it
// (NAME=value settings, or a shell command such as "ulimit -v N &&").
CommandOutcome runInFolder(const std::string& folder, const std::string& command, const std::string& input = "",
                           int timeLimitSeconds = 120, const std::string& environment = "");

// A word for the shell, single-quoted.
std::string shellWord(const std::string& word);

}  // namespace testing_support
