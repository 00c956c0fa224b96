// pulldist: the command line, the questions it leaves open, the timed run of
// all stages and the report of the elapsed seconds. Failures a user can
// cause end with a message on standard error: exit status 2 for a bad
// option, 1 for everything else, 128 plus its number for a stop by a signal.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <vector>
#include <string>
#include <system_error>

#include "common/console.h"
#include "common/outputFolder.h"
#include "common/outputGuard.h"
#include "common/userError.h"
#include "common/version.h"
#include "parameters/parameterDialogue.h"
#include "parameters/pulldistCommandLine.h"
#include "parameters/runRequest.h"
#include "run/findingText.h"
#include "run/inputCheck.h"
#include "run/oneWayReport.h"
#include "run/rangeChoice.h"
#include "run/runLock.h"
#include "run/runPlan.h"

namespace {

// PULLDIST_SCALAR_LINES=1 in the environment sends every line to the scalar
// readers instead of the vector reader, to compare the two on a file; the
// results are the same either way.
bool vectorReaderWanted() {
    const char* setting = std::getenv("PULLDIST_SCALAR_LINES");
    return !(setting && *setting && std::strcmp(setting, "0") != 0);
}

bool onTerminal(int fd) {
    return ::isatty(fd) == 1;
}

void report(const char* message) {
    pulldist::flushConsole(stdout);
    std::fprintf(stderr, "%spulldist: %s\n", onTerminal(STDERR_FILENO) ? "\n" : "", message);
}

// The output directory of --output, created if missing (not its parents).
void makeOutputDirectory(const std::string& path) {
    const int error = pulldist::makeFolderIfMissing(path);
    if (error == ENOTDIR) {
        throw pulldist::UserError("cannot use the output directory " + path + ": it is not a directory");
    }
    if (error != 0) {
        throw pulldist::UserError("cannot create the output directory " + path + ": " + std::strerror(error));
    }
}

int run(pulldist::CommandLine options) {
    pulldist::checkInputs(options.inputs, options.output);
    makeOutputDirectory(options.output);
    const pulldist::RunLock lock(options.output);
    pulldist::stopRemovesTemporaries("pulldist");

    // --quiet: prompts, banner and progress go nowhere; answers still come
    // from standard input.
    std::FILE* console = options.quiet ? std::fopen("/dev/null", "w") : stdout;
    if (!console) throw pulldist::UserError(std::string("cannot open /dev/null: ") + std::strerror(errno));
    pulldist::FindingText findings(stderr, options.output, onTerminal(STDERR_FILENO));
    const std::optional<pulldist::RangeChosen> range = pulldist::chooseRangeFromData(options, vectorReaderWanted());
    pulldist::Dialogue dialogue(stdin, console, onTerminal(STDIN_FILENO) ? &findings : nullptr);
    pulldist::RunParameters parameters;
    pulldist::askGeometry(dialogue, parameters, options.given);
    pulldist::RunSettings settings = pulldist::settingsOf(options, vectorReaderWanted());
    settings.console = console;

    // The reported seconds cover the stage questions, every pass and every file.
    std::int64_t seconds = static_cast<std::int64_t>(std::time(nullptr));
    pulldist::askStages(dialogue, parameters, options.given);
    const pulldist::RunOutcome outcome = pulldist::runStages(parameters, settings, findings);
    seconds = static_cast<std::int64_t>(std::time(nullptr)) - seconds;

    dialogue.lineEnd();
    dialogue.lineEnd();
    std::fputs("Done!", console);
    dialogue.lineEnd();
    std::fprintf(console, "And it took %lld seconds to do it!", static_cast<long long>(seconds));
    dialogue.lineEnd();
    dialogue.lineEnd();
    // The results that end a run are not progress: they are written under
    // --quiet too, the range the data gave first.
    std::vector<std::string> lines = outcome.resultLines;
    if (range) lines.insert(lines.begin(), pulldist::rangeReport(*range));
    for (const std::string& line : lines) {
        std::fprintf(stdout, "%s\n", line.c_str());
        pulldist::flushConsole(stdout);
    }

    if (pulldist::consoleError() != 0) {
        const std::string message = std::string("cannot write standard output: ") +
                                    std::strerror(pulldist::consoleError()) +
                                    "; every result file was written and is in place";
        report(message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Standard output closed early (pulldist | head) must not end the run
    // before its results are in place: the failed writes are reported instead.
    std::signal(SIGPIPE, SIG_IGN);
    // A write beyond the file size limit (ulimit -f) fails with EFBIG, which
    // the writers report like a full disk, instead of ending the process
    // with the temporaries left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    pulldist::CommandLine options;
    try {
        options = pulldist::parseCommandLine(argc, argv);
    } catch (const pulldist::UsageError& e) {
        std::fprintf(stderr, "pulldist: %s\n%s\n", e.what(), pulldist::usageLine());
        return 2;
    }
    if (options.help) {
        std::fputs(pulldist::usageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (options.version) {
        std::printf("pulldist %s\n", pulldist::pulldistVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    try {
        return run(options);
    } catch (const pulldist::UsageError& e) {
        report(e.what());
        std::fprintf(stderr, "%s\n", pulldist::usageLine());
        return 2;
    } catch (const pulldist::UserError& e) {
        report(e.what());
    } catch (const std::system_error& e) {
        // A thread the system refused where no part of the run said more.
        const std::string message = std::string("cannot start a thread (") + e.what() +
                                    "): the system allows this process no more; ask for fewer with --threads N; no "
                                    "result file of this run was put in place";
        report(message.c_str());
    } catch (const std::bad_alloc&) {
        report("out of memory: the answers ask for more position bins or histogram entries than this machine can "
               "hold; no result file of this run was put in place");
    }
    return 1;
}
