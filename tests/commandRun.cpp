#include "commandRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "testFiles.h"

namespace testing_support {

namespace {

// Runs the shell command from a child of its own, whose largest child is the
// command's, whatever this process ran before: its status as std::system
// gives it, and its peak resident memory in KiB.
int runMeasured(const std::string& command, long& peakKiB) {
    int report[2];
    if (::pipe(report) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const int raw = std::system(command.c_str());
        struct rusage used;
        ::getrusage(RUSAGE_CHILDREN, &used);
        const long figures[2] = {raw, used.ru_maxrss};
        const ssize_t written = ::write(report[1], figures, sizeof figures);
        ::_exit(written == static_cast<ssize_t>(sizeof figures) ? 0 : 1);
    }
    ::close(report[1]);
    long figures[2] = {-1, -1};
    const ssize_t got = child > 0 ? ::read(report[0], figures, sizeof figures) : -1;
    ::close(report[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    if (got != static_cast<ssize_t>(sizeof figures)) return -1;
    peakKiB = figures[1];
    return static_cast<int>(figures[0]);
}

}  // namespace

std::string shellWord(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CommandOutcome runInFolder(const std::string& folder, const std::string& command, const std::string& input,
                           int timeLimitSeconds, const std::string& environment) {
    // The captured files go beside the folder, so that they are none of the
    // files the command reads or lists.
    const std::string in = folder + ".in", out = folder + ".out", err = folder + ".err";
    writeFile(in, input);
    const std::string line = "cd " + shellWord(folder) + " && " + environment + " timeout -s KILL " +
                             std::to_string(timeLimitSeconds) + " sh -c " + shellWord(command) + " < " +
                             shellWord(in) + " > " + shellWord(out) + " 2> " + shellWord(err);
    CommandOutcome o;
    const int raw = runMeasured(line, o.peakKiB);
    if (WIFEXITED(raw) && WEXITSTATUS(raw) != 137) o.status = WEXITSTATUS(raw);
    o.out = readFile(out);
    o.err = readFile(err);
    std::error_code ignored;
    for (const std::string& f : {in, out, err}) std::filesystem::remove(f, ignored);
    return o;
}

}  // namespace testing_support
