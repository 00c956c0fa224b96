/*
 * Runs the whole analysis as a sequence of passes over the trajectory. All answers are collected
 * first, so no pass waits for input. The first pass finds ranges, each middle pass counts and then
 * narrows, and the last counts and writes the results. Both sets go through the same steps and
 * carry their state from one stage to the next.
 */
#include "stageSequencer.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "refinement.h"
#include "resultFiles.h"
#include "trajectoryReader.h"

namespace {

// Checks the upper limit only; a number below 3 passes here and is asked for again by the loop in
// askNumberOfStages.
std::string checkStages(std::int32_t n, const void*) {
    if (n > pulldist::mostStages) {
        return "at most " + std::to_string(pulldist::mostStages) + " stages (each stage reads FR.txt once)";
    }
    return {};
}

std::int32_t askNumberOfStages(pulldist::Dialogue& dialogue) {
    std::int32_t numberOfStages = 3;
    do {
        dialogue.lineEnd();
        numberOfStages = dialogue.askWhole("Enter the desired number of stages (minimum of 3): ", checkStages);
    } while (numberOfStages < 3);
    return numberOfStages;
}

void warnIfNothingContained(const pulldist::PassCounts& counts, const BinSet& forward) {
    // The count covers both directions. The test for an empty set must come before front() and
    // back(), which need an element.
    if (counts.contained > 0 || forward.empty()) return;
    const xBin& first = forward.front();
    const xBin& last = forward.back();
    std::fprintf(stderr,
                 "%spulldist: warning: no step of FR.txt lies wholly inside any position bin of the range "
                 "%s to %s (bin size %s); every distribution will be empty\n",
                 ::isatty(STDERR_FILENO) == 1 ? "\n" : "", pulldist::formatBound(first.xi, 6).c_str(),
                 pulldist::formatBound(last.xf, 6).c_str(), pulldist::formatBound(first.binSize, 6).c_str());
}

}  // namespace

pulldist::StagesOutcome stages(BinSet& forward, BinSet& reverse, pulldist::Dialogue& dialogue) {
    const std::int32_t numberOfStages = askNumberOfStages(dialogue);
    // Indexed by stage number, hence the extra entry: with 5 stages there are 6 entries, and only
    // 2, 3 and 4 are asked for.
    std::vector<double> fraction(static_cast<std::size_t>(numberOfStages) + 1, 0.0);
    for (std::int32_t k = 2; k < numberOfStages; ++k) {
        const std::string prompt = "Enter the fraction (of peak value) for stage " + std::to_string(k) + " : ";
        fraction[static_cast<std::size_t>(k)] = dialogue.askReal(prompt);
    }

    pulldist::StagesOutcome outcome;
    for (std::int32_t k = 1; k <= numberOfStages; ++k) {
        if (k == 1) {
            warnIfNothingContained(readInput_BoundaryFinder(forward, reverse), forward);
            xBinPrepare(forward, reverse);
        } else if (k < numberOfStages) {
            readInput_sampler(forward, reverse, k);
            // The order matters: the peak comes from the fresh counts, the new range from the
            // peak, and the reset for the next pass comes last, once the counts have been used.
            workAndVelocityPeakFinder(forward);
            workAndVelocityPeakFinder(reverse);
            workAndVelocityBoundarySetter(forward, fraction[static_cast<std::size_t>(k)]);
            workAndVelocityBoundarySetter(reverse, fraction[static_cast<std::size_t>(k)]);
            workAndVelocityVectorResetter(forward);
            workAndVelocityVectorResetter(reverse);
        } else {
            // No narrowing follows this pass, so the counts stay in place for the output. The
            // averages are worked out before the files are written.
            readInput_sampler(forward, reverse, k);
            workAndVelocityPeakFinder(forward);
            workAndVelocityPeakFinder(reverse);
            workAverageCalculator(forward);
            workAverageCalculator(reverse);
            outcome.unwrittenFiles += outputVelocityDistributions(forward, reverse);
            outcome.unwrittenFiles += outputWorkDistributions(forward, reverse);
            outcome.unwrittenFiles += workMeansOutputter(forward, reverse);
        }
    }
    return outcome;
}
