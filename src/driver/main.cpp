// pulldist: the questions of a run, the timed run of all stages and the
// report of the elapsed seconds; failures a user can cause end with a
// message on standard error and exit status 1.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "common/userError.h"
#include "parameters/parameterDialogue.h"
#include "reading/trajectoryFile.h"
#include "run/runPlan.h"

namespace {

int run() {
    pulldist::checkTrajectoryFile(pulldist::trajectoryFileName);
    pulldist::Dialogue dialogue(stdin, stdout, ::isatty(STDIN_FILENO) == 1);
    pulldist::RunParameters parameters;
    pulldist::askGeometry(dialogue, parameters);

    // The reported seconds cover the stage questions, every pass and every file.
    std::int64_t seconds = static_cast<std::int64_t>(std::time(nullptr));
    pulldist::askStages(dialogue, parameters);
    const pulldist::RunOutcome outcome = pulldist::runStages(parameters);
    seconds = static_cast<std::int64_t>(std::time(nullptr)) - seconds;

    dialogue.lineEnd();
    dialogue.lineEnd();
    std::fputs("Done!", stdout);
    dialogue.lineEnd();
    std::printf("And it took %lld seconds to do it!", static_cast<long long>(seconds));
    dialogue.lineEnd();
    dialogue.lineEnd();

    if (outcome.unwrittenFiles > 0) {
        std::fprintf(stderr, "pulldist: %d result file%s could not be written completely (see above)\n",
                     outcome.unwrittenFiles, outcome.unwrittenFiles == 1 ? "" : "s");
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const pulldist::UserError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%spulldist: %s\n", ::isatty(STDERR_FILENO) == 1 ? "\n" : "", e.what());
        return 1;
    }
}
