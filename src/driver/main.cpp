// pulldist: the questions of a run, the timed run of all stages and the
// report of the elapsed seconds. Failures a user can cause end with a
// message on standard error and exit status 1; a stop by a signal with 128
// plus its number.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "common/console.h"
#include "common/stopSignals.h"
#include "common/userError.h"
#include "parameters/parameterDialogue.h"
#include "reading/trajectoryFile.h"
#include "results/temporaryFiles.h"
#include "run/runLock.h"
#include "run/runPlan.h"

namespace {

// The threads of the reading passes from PULLDIST_THREADS, until the
// command line has an option for them: unset or empty, the cores available.
unsigned threadsAsked() {
    const char* setting = std::getenv("PULLDIST_THREADS");
    if (!setting || !*setting) return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long threads = std::strtoul(setting, &end, 10);
    if (*end != '\0' || errno != 0 || threads > 4096 || !std::isdigit(static_cast<unsigned char>(*setting))) {
        throw pulldist::UserError(std::string("PULLDIST_THREADS=") + setting +
                                  ": expected a number of threads from 0 (the cores available) to 4096");
    }
    return static_cast<unsigned>(threads);
}

void report(const char* message) {
    pulldist::flushConsole(stdout);
    std::fprintf(stderr, "%spulldist: %s\n", ::isatty(STDERR_FILENO) == 1 ? "\n" : "", message);
}

int run() {
    pulldist::RunSettings settings;
    settings.threads = threadsAsked();
    pulldist::checkTrajectoryFile(pulldist::trajectoryFileName);
    const pulldist::RunLock lock(".");
    pulldist::installStopHandlers(pulldist::removeTemporaries);
    pulldist::Dialogue dialogue(stdin, stdout, ::isatty(STDIN_FILENO) == 1);
    pulldist::RunParameters parameters;
    pulldist::askGeometry(dialogue, parameters);

    // The reported seconds cover the stage questions, every pass and every file.
    std::int64_t seconds = static_cast<std::int64_t>(std::time(nullptr));
    pulldist::askStages(dialogue, parameters);
    pulldist::runStages(parameters, settings);
    seconds = static_cast<std::int64_t>(std::time(nullptr)) - seconds;

    dialogue.lineEnd();
    dialogue.lineEnd();
    std::fputs("Done!", stdout);
    dialogue.lineEnd();
    std::printf("And it took %lld seconds to do it!", static_cast<long long>(seconds));
    dialogue.lineEnd();
    dialogue.lineEnd();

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

int main() {
    // Standard output closed early (pulldist | head) must not end the run
    // before its results are in place: the failed writes are reported instead.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run();
    } catch (const pulldist::UserError& e) {
        report(e.what());
    } catch (const std::bad_alloc&) {
        report("out of memory: the answers ask for more position bins or histogram entries than this machine can "
               "hold; no result file of this run was put in place");
    }
    return 1;
}
