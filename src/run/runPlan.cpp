#include "run/runPlan.h"

#include <unistd.h>

#include "reading/readingPass.h"
#include "results/distributionFiles.h"
#include "results/numberText.h"
#include "results/pmfSummary.h"
#include "statistics/refinement.h"
#include "statistics/workMoments.h"

namespace pulldist {

namespace {

void writeStageOneHeader(std::FILE* out) {
    std::fputs("\n", out);
    std::fflush(out);
    std::fputs("Stage 1 --> Reading from FR.txt to determine minimum and maximum \n", out);
    std::fflush(out);
    std::fputs(" work and velocity values in each bin ....\n", out);
    std::fflush(out);
}

void warnIfNothingContained(const PassCounts& counts, const BinSet& forward) {
    if (counts.contained > 0 || forward.bins.empty()) return;
    const PositionBin& first = forward.bins.front();
    const PositionBin& last = forward.bins.back();
    std::fprintf(stderr,
                 "%spulldist: warning: no step of FR.txt lies wholly inside any position bin of the range "
                 "%s to %s (bin size %s); every distribution will be empty\n",
                 ::isatty(STDERR_FILENO) == 1 ? "\n" : "", formatBound(first.start, 6).c_str(),
                 formatBound(last.end, 6).c_str(), formatBound(first.width, 6).c_str());
}

// Each step runs for forward and then for reverse before the next begins.
template <class Step>
void onBoth(BinSet& forward, BinSet& reverse, Step step) {
    step(forward);
    step(reverse);
}

}  // namespace

RunOutcome runStages(const RunParameters& parameters, const RunSettings& settings) {
    BinSet forward = makeBinSet(parameters.geometry());
    BinSet reverse = makeBinSet(parameters.geometry());
    PassOptions pass;
    pass.path = settings.trajectoryPath;
    pass.progress = settings.console;

    // Stage 1: the ranges of every histogram, then their first layout.
    writeStageOneHeader(settings.console);
    warnIfNothingContained(rangeFindingPass(forward, reverse, pass), forward);
    onBoth(forward, reverse, layOutHistograms);

    // The middle stages: count, then narrow every range around its peak and
    // lay the histograms out anew over it for the next pass.
    for (std::int32_t k = 2; k < parameters.stages; ++k) {
        countingPass(forward, reverse, k, pass);
        onBoth(forward, reverse, findPeaks);
        const double fraction = parameters.fractionOfStage(k);
        onBoth(forward, reverse, [fraction](BinSet& set) { narrowRanges(set, fraction); });
        onBoth(forward, reverse, layOutAnew);
    }

    // The last stage: count, peaks and moments, then every result file.
    countingPass(forward, reverse, parameters.stages, pass);
    onBoth(forward, reverse, findPeaks);
    onBoth(forward, reverse, computeWorkMoments);
    RunOutcome outcome;
    outcome.unwrittenFiles += writeVelocityDistributions(forward, reverse);
    outcome.unwrittenFiles += writeWorkDistributions(forward, reverse);
    outcome.unwrittenFiles += writePmfSummary(forward, reverse);
    return outcome;
}

}  // namespace pulldist
