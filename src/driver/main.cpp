// pulldist: the parameter dialogue, the two bin sets, the timed run of all
// stages and the report of the elapsed seconds.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "distributionsCalculation.h"

namespace {

std::string checkDifferentEnd(double xFin, const void* context) {
    const double xInit = *static_cast<const double*>(context);
    if (xFin == xInit) return "a final value different from the initial value";
    return {};
}

std::string checkPositiveTimeStep(double dt, const void*) {
    if (!(dt > 0)) return "a time step above 0 femtoseconds";
    return {};
}

std::string checkAtLeastOne(std::int32_t n, const void* context) {
    if (n < 1) return std::string("at least 1 ") + static_cast<const char*>(context);
    return {};
}

int run() {
    pulldist::checkTrajectoryFile(pulldist::trajectoryFileName);
    pulldist::Dialogue dialogue(stdin, stdout, ::isatty(STDIN_FILENO) == 1);

    dialogue.lineEnd();
    const double xInit = dialogue.askReal("Enter the initial value of the range of reaction coordinate:  ");
    const double xFin =
        dialogue.askReal("Enter the final value of the range of reaction coordinate:  ", checkDifferentEnd, &xInit);
    const std::int32_t numberOfBins = dialogue.askWhole(
        "How many bins do you want along this range of reaction coordinate?  ", checkAtLeastOne, "position bin");
    // The time step is asked in femtoseconds and kept in nanoseconds.
    const double dt = dialogue.askReal("Enter the length of the time-step used for this simulation (in femtoseconds): ",
                                       checkPositiveTimeStep) *
                      1e-6;
    const std::int32_t numberOfWorkBins =
        dialogue.askWhole("Enter the desired number of work bins for each position bin: ", checkAtLeastOne, "work bin");
    const std::int32_t numberOfVelocityBins = dialogue.askWhole(
        "Enter the desired number of velocity bins for each position bin: ", checkAtLeastOne, "velocity bin");

    const double binSize = (xFin - xInit) / static_cast<double>(numberOfBins);
    std::printf("\n Bin size = %.6g", binSize);
    dialogue.lineEnd();
    dialogue.lineEnd();

    BinSet forward;
    BinSet reverse;
    xBinVectorCreator(numberOfBins, numberOfWorkBins, numberOfVelocityBins, xInit, binSize, forward, dt);
    xBinVectorCreator(numberOfBins, numberOfWorkBins, numberOfVelocityBins, xInit, binSize, reverse, dt);

    std::int64_t seconds = static_cast<std::int64_t>(std::time(nullptr));
    const pulldist::StagesOutcome outcome = stages(forward, reverse, dialogue);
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
