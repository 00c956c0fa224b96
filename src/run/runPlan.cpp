#include "run/runPlan.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "common/console.h"
#include "common/userError.h"
#include "pass/readingPass.h"
#include "results/binFileNames.h"
#include "results/distributionFiles.h"
#include "results/pmfSummary.h"
#include "results/resultFile.h"
#include "results/resultFolders.h"
#include "results/runResults.h"
#include "run/findingText.h"
#include "run/frictionReport.h"
#include "run/oneWayReport.h"
#include "run/memoryBudget.h"
#include "run/nextRunReport.h"
#include "run/passFindings.h"
#include "run/runRecord.h"
#include "statistics/cycleSeries.h"
#include "statistics/equilibration.h"
#include "statistics/estimators.h"
#include "statistics/oneWayEstimator.h"
#include "statistics/oneWayFriction.h"
#include "statistics/refinement.h"
#include "statistics/skippedCycles.h"
#include "statistics/summaryRows.h"
#include "statistics/sweepWorks.h"
#include "statistics/workMoments.h"

namespace pulldist {

namespace {

void writeStageOneHeader(std::FILE* out, const std::string& trajectory) {
    std::fputs("\n", out);
    flushConsole(out);
    std::fprintf(out, "Stage 1 --> Reading from %s to determine minimum and maximum \n", trajectory.c_str());
    flushConsole(out);
    std::fputs(" work and velocity values in each bin ....\n", out);
    flushConsole(out);
}

// Each step runs for forward and then for reverse before the next begins.
template <class Step>
void onBoth(BinSet& forward, BinSet& reverse, Step step) {
    step(forward);
    step(reverse);
}

void say(FindingSink& sink, const std::vector<Finding>& findings) {
    for (const Finding& f : findings) sink.report(f);
}

EstimatorRequest estimatorRequestOf(const RunParameters& parameters, const RunSettings& settings) {
    EstimatorRequest r;
    r.bins = static_cast<std::size_t>(parameters.positionBins > 0 ? parameters.positionBins : 0);
    r.rangeEnd = parameters.rangeEnd;
    r.inputs = settings.trajectoryPaths;
    r.kT = settings.kT;
    r.energyUnit = settings.energyUnit;
    r.bootstrap = static_cast<std::size_t>(settings.bootstrap > 0 ? settings.bootstrap : 0);
    r.seed = settings.seed;
    r.seedGiven = settings.seedGiven;
    r.bootstrapProfiles = settings.bootstrapProfiles;
    r.threads = passThreads(settings.threads);
    r.skipCycles = settings.skipCycles;
    r.skipCyclesAuto = settings.skipCyclesAuto;
    r.spring = settings.spring;
    r.targetError = settings.targetError;
    r.extrapolateSpeed = settings.extrapolateSpeed;
    return r;
}

// After the files are in place: what an earlier run left that does not go
// with them.
void leftByEarlierRuns(const ResultSet& results, const BinSet& forward, const std::vector<OptionalFile>& optional,
                       FindingSink& findings) {
    const std::vector<std::string> names = binFileNames(forward);
    for (const char* directory : {velocityDirectory, workDirectory}) {
        const std::size_t others = countOtherBinFiles(results.pathOf(directory), names);
        if (others > 0) findings.report(OtherBinFilesLeft{ResultPath{directory}, others});
    }
    // The files a run writes only when asked: one of an earlier run that
    // this run did not write does not go with these results.
    for (const OptionalFile& file : optional) {
        if (file.written) continue;
        const std::string relative = inWorkDirectory(file.file);
        struct stat st;
        if (::lstat(results.pathOf(relative).c_str(), &st) == 0) {
            findings.report(EarlierResultLeft{ResultPath{relative}, file.option});
        }
    }
}

}  // namespace

RunOutcome runStages(const RunParameters& parameters, const RunSettings& settings, FindingSink& findings) {
    EstimatorRequest request = estimatorRequestOf(parameters, settings);
    checkMemoryBudget(parameters, request);
    BinSet forward = makeBinSet(parameters.geometry());
    BinSet reverse = makeBinSet(parameters.geometry());
    ResultSet results(settings.resultRoot);
    prepareResultFolders(results);
    refuseNamesInTheWay(results, forward);
    PassOptions pass;
    pass.paths = settings.trajectoryPaths;
    const std::string trajectory = inputsNamed(settings.trajectoryPaths);
    pass.progress = settings.console;
    pass.threads = settings.threads;
    pass.vectorReader = settings.vectorReader;

    // Stage 1: the ranges of every histogram, then their first layout; and
    // each cycle's PMF over the range, for the cycles to leave out.
    writeStageOneHeader(settings.console, trajectory);
    CycleContributions contributions(request.bins, settings.trajectoryPaths.size());
    pass.rangeObservers = {&contributions};
    const PassCounts first = rangeFindingPass(forward, reverse, pass);
    pass.rangeObservers.clear();
    pass.sameAs = &first.files;
    // A range that misses the data would give empty distributions and a flat
    // PMF that look like results.
    // One-way pulls whose every line is longer than a bin go on: their
    // one-way estimates need only the edges.
    const std::optional<LinesLongerThanBins> longer = linesLongerThanBins(first, forward, settings.trajectoryPaths);
    if (first.contained == 0 && !(longer && oneWayInRange(first))) {
        throw UserError(noStepInsideAnyBin(coordinatesCovered(pass), forward, trajectory, longer));
    }
    say(findings, stageOneFindings(first, forward, settings.trajectoryPaths));
    if (first.contained == 0) findings.report(*longer);
    request.equilibration = equilibrationOf(contributions.series());
    if (settings.skipCyclesAuto) {
        request.skipCycles = request.equilibration.skip;
        findings.report(cyclesLeftOutAuto(request.equilibration));
    }
    onBoth(forward, reverse, layOutHistograms);
    // Every counting pass leaves out the same first cycles of each input.
    std::unique_ptr<SkippedCycles> skipped;
    const auto leaveOutCycles = [&] {
        if (request.skipCycles <= 0) return;
        skipped = std::make_unique<SkippedCycles>(request.skipCycles);
        pass.countedLines = skipped.get();
    };
    leaveOutCycles();

    // The estimators of the last pass, made before the pass before it, which
    // some of them follow too: it counts the same lines.
    request.oneWayInRange = !oneWayInRange(first) ? 0 : first.forwardInRange > 0 ? 1 : -1;
    std::vector<std::unique_ptr<Estimator>> estimators;
    for (const EstimatorEntry& e : lastPassEstimators()) estimators.push_back(e.make(request, forward));

    // The middle stages: count, then narrow every range around its peak and
    // lay the histograms out anew over it for the next pass.
    for (std::int32_t k = 2; k < parameters.stages; ++k) {
        pass.observers.clear();
        if (k == parameters.stages - 1) {
            for (const std::unique_ptr<Estimator>& e : estimators) {
                if (CountedStepObserver* o = e->passBeforeLast()) pass.observers.push_back(o);
            }
        }
        const PassCounts counted = countingPass(forward, reverse, k, pass);
        if (k == 2 && skipped) {
            say(findings, skippedCycleFindings(*skipped, request.skipCycles, pass.paths));
            // Stage 1 read every line; the counting passes file only those
            // after the cycles left out, which may hold no step in the range.
            if (counted.contained == 0) throw UserError(nothingLeftAfterSkipping(request.skipCycles, forward, trajectory));
        }
        leaveOutCycles();
        onBoth(forward, reverse, findPeaks);
        const double fraction = parameters.fractionOfStage(k);
        onBoth(forward, reverse, [fraction](BinSet& set) { narrowRanges(set, fraction); });
        onBoth(forward, reverse, layOutAnew);
    }

    // The last stage: count, with every estimator following the counted
    // lines; peaks and moments, then what the estimators finish into.
    pass.observers.clear();
    for (const std::unique_ptr<Estimator>& e : estimators) pass.observers.push_back(e.get());
    countingPass(forward, reverse, parameters.stages, pass);
    onBoth(forward, reverse, findPeaks);
    onBoth(forward, reverse, computeWorkMoments);
    EstimatorResults finished;
    for (const std::unique_ptr<Estimator>& e : estimators) e->finish(forward, reverse, finished);
    const bool oneWayPulls = finished.oneWay && (finished.oneWay->onlyForward() || finished.oneWay->onlyReverse());
    say(findings, lastPassFindings(forward, reverse, oneWayPulls));
    say(findings, finished.judged);
    const std::string record =
        runRecordText(RunRecordSources{parameters, settings, first.files, forward, finished, request.equilibration,
                                       request.skipCycles});
    writeRunResults(results, forward, reverse, summaryRowsOf(forward, reverse), finished.tables, record);
    results.commit();
    say(findings, finished.afterFiles);
    leftByEarlierRuns(results, forward, finished.optionalFiles, findings);

    // One-way pulls have no friction from the back-and-forth dissipation;
    // their line is the free energy over the range, and the friction from
    // their own dissipation where it gives a friction with an error from
    // enough pulls.
    RunOutcome outcome;
    const bool oneWayFriction = finished.friction && finished.friction->oneWay &&
                                finished.friction->friction.averaged > 0 &&
                                finished.friction->pulls >= fewestPullsForFriction;
    if (finished.friction && !oneWayPulls) outcome.resultLines.push_back(frictionReport(*finished.friction));
    if (finished.oneWayOverRange) {
        outcome.resultLines.push_back(oneWayReport(*finished.oneWayOverRange,
                                                   results.pathOf(inWorkDirectory(pmfOneWayFileName)),
                                                   results.pathOf(inWorkDirectory(pmfSummaryFileName))));
    }
    if (oneWayPulls && oneWayFriction) outcome.resultLines.push_back(frictionReport(*finished.friction));
    if (finished.nextRun) {
        outcome.nextRun = finished.nextRun;
        outcome.resultLines.push_back(nextRunReport(*finished.nextRun, settings.energyUnit));
    }
    return outcome;
}

}  // namespace pulldist
