#include "run/passFindings.h"

#include <cmath>
#include <cstdlib>

#include "common/userError.h"
#include "common/messageText.h"
#include "report/resultPaths.h"
#include "results/numberText.h"
#include "statistics/oneWayEstimator.h"
#include "statistics/pmfErrors.h"

namespace pulldist {

namespace {

std::string rangeOf(const BinSet& set) {
    const PositionBin& first = set.bins.front();
    return formatBound(first.start, 6) + " to " + formatBound(set.bins.back().end, 6) + " (bin size " +
           formatBound(first.width, 6) + ")";
}

FirstLine firstOf(const LinesNoted& n) {
    return FirstLine{n.firstLine, n.firstFile};
}

// Steps that touch a bin edge lie in no bin. Where many do, the log's
// positions lie on a grid that meets the edges; edges moved by half a step
// lie between its points.
void stepsOnEdges(const PassCounts& counts, const BinSet& forward, const InputsNamed& inputs,
                  std::vector<Finding>& findings) {
    const std::int64_t inRange = counts.lines - counts.outside;
    if (counts.onEdge == 0 || static_cast<double>(counts.onEdge) <= 0.01 * static_cast<double>(inRange)) return;
    const double step = counts.onEdgeSpeed / static_cast<double>(counts.onEdge) * forward.timeStep;
    const double shift = std::strtod(formatBound(step / 2, 2).c_str(), nullptr);  // half a step, to two digits
    findings.push_back(StepsOnBinEdges{inputs, counts.onEdge, inRange, shift, forward.bins.front().start,
                                       forward.bins.back().end, oneWayInRange(counts)});
}

}  // namespace

std::vector<Finding> stageOneFindings(const PassCounts& counts, const BinSet& forward,
                                      const std::vector<std::string>& paths) {
    std::vector<Finding> findings;
    const InputsNamed inputs{paths};
    if (counts.textLines.count > 0) {
        findings.push_back(TextLinesRead{inputs, counts.textLines.count, firstOf(counts.textLines)});
    }
    if (counts.shortLines.count > 0) {
        findings.push_back(ShortLinesRead{inputs, counts.shortLines.count, firstOf(counts.shortLines)});
    }
    if (counts.notFiniteSteps.count > 0) {
        findings.push_back(StepsNotFinite{inputs, counts.notFiniteSteps.count, firstOf(counts.notFiniteSteps)});
    }
    if (counts.zeroLengthSteps.count > 0) {
        findings.push_back(ZeroLengthLines{inputs, counts.zeroLengthSteps.count, firstOf(counts.zeroLengthSteps)});
    }
    if (forward.bins.empty()) return findings;
    stepsOnEdges(counts, forward, inputs, findings);
    if (counts.outside > counts.lines / 2) {
        const std::int64_t across = counts.lines - counts.outside - counts.onEdge - counts.contained;
        findings.push_back(MostStepsOutside{inputs, forward.bins.front().start, forward.bins.back().end,
                                            forward.bins.front().width, counts.lines, counts.contained,
                                            counts.onEdge, across, counts.outside});
    }
    return findings;
}

std::optional<LinesLongerThanBins> linesLongerThanBins(const PassCounts& counts, const BinSet& forward,
                                                      const std::vector<std::string>& paths) {
    const std::int64_t moving = counts.forwardInRange + counts.reverseInRange;
    if (counts.contained > 0 || moving == 0 || forward.bins.empty()) return std::nullopt;
    const double length = counts.speedInRange / static_cast<double>(moving) * forward.timeStep;
    const double width = std::fabs(forward.bins.front().width);
    if (!(length > width)) return std::nullopt;
    return LinesLongerThanBins{InputsNamed{paths},
                               moving,
                               length,
                               width,
                               forward.bins.front().start,
                               forward.bins.back().end,
                               ResultPath{inWorkDirectory(pmfOneWayFileName)}};
}

bool oneWayInRange(const PassCounts& counts) {
    return (counts.forwardInRange > 0) != (counts.reverseInRange > 0);
}

std::string noStepInsideAnyBin(const CoordinateSpan& covered, const BinSet& forward, const std::string& trajectory,
                               const std::optional<LinesLongerThanBins>& longer) {
    std::string message = "no step of " + trajectory + " lies wholly inside any position bin of the range " +
                          (forward.bins.empty() ? std::string("(no bins)") : rangeOf(forward)) + ": ";
    if (longer) {
        const double most = std::floor(std::fabs(longer->rangeEnd - longer->rangeStart) / longer->meanLength);
        message += "the " + std::to_string(longer->steps) + " steps that start in the range move " +
                   formatBound(longer->meanLength, 3) + " Angstrom each on average, more than a bin is wide (" +
                   formatBound(longer->binWidth, 3) +
                   "), so each crosses a bin edge; ask for fewer or wider bins (wider than " +
                   formatBound(longer->meanLength, 3) + " Angstrom: at most " + formatBound(most, 6) +
                   " over the range), or write the log more often";
    } else if (covered.finite == 0) {
        message += "no step has a finite position";
    } else {
        message += "its steps cover X = x1 - xx1 from " + formatBound(covered.lowest, 6) + " to " +
                   formatBound(covered.highest, 6) +
                   " (do the range and the log share a unit? pulldist takes the range in the log's own unit, "
                   "Angstrom for a log that pulldist-convert wrote)";
    }
    return message + "; stopping after stage 1: no result file is written";
}

Finding cyclesLeftOutAuto(const Equilibration& e) {
    return CyclesLeftOutAuto{e.judged, e.skip, e.inefficiency, e.effectiveCycles, e.wholeCycles, fewestCyclesToJudge};
}

std::vector<Finding> skippedCycleFindings(const SkippedCycles& skipped, std::int64_t skipCycles,
                                          const std::vector<std::string>& paths) {
    if (skipCycles <= 0 || skipped.inputsLeftOut().empty()) return {};
    InputsLeftOutBySkip left;
    left.skipCycles = skipCycles;
    std::vector<std::string> named;
    for (const SkippedCycles::InputLeftOut& input : skipped.inputsLeftOut()) {
        left.inputs.push_back(paths[input.file]);
        left.cycles.push_back(input.cycles);
        named.push_back(paths[input.file] + " (" + countOf(input.cycles, "cycle", "cycles") + ")");
    }
    if (skipped.inputsLeftOut().size() == paths.size()) {
        throw UserError("--skip-cycles " + std::to_string(skipCycles) + " leaves out every step: " +
                        (paths.size() == 1 ? "the input holds " : "the inputs hold ") +
                        "fewer pulling cycles: " + listOf(named) +
                        "; a cycle begins at the first line of an input and at every forward step after a reverse one");
    }
    return {left};
}

std::string nothingLeftAfterSkipping(std::int64_t skipCycles, const BinSet& forward, const std::string& trajectory) {
    return "--skip-cycles " + std::to_string(skipCycles) + " leaves no step of " + trajectory +
           " wholly inside any position bin of the range " + rangeOf(forward) +
           ": the steps inside it all lie in the cycles left out; leave out fewer cycles; stopping after stage 2: "
           "no result file is written";
}

std::vector<Finding> lastPassFindings(const BinSet& forward, const BinSet& reverse, bool oneWayPulls) {
    BinsWithOneDirection oneSided;
    WorkStepsLostAtTop lost;
    for (std::size_t i = 0; i < forward.bins.size(); ++i) {
        const PositionBin& F = forward.bins[i];
        const PositionBin& R = reverse.bins[i];
        if (!hasBothDirections(F, R)) {
            if (oneSided.bins.empty()) oneSided.firstStart = F.start;
            oneSided.bins.push_back({F.start, F.end});
            oneSided.side.push_back(F.workSums.count > 0 ? 'F' : R.workSums.count > 0 ? 'R' : '0');
        }
        // Only the work histograms: their counted steps are the means and the
        // PMF. A velocity histogram loses steps on its upper end only where
        // many steps share the fastest velocity exactly, as the few distinct
        // velocities of constant-speed pulling do; it feeds no statistic, and
        // its spike is what such a run looks like, not a loss.
        for (const bool isForward : {true, false}) {
            const Histogram& h = isForward ? F.work : R.work;
            const std::int64_t atTop = h.lostAtTop();
            const std::int64_t all = h.counted() + atTop;
            if (atTop > 0 && static_cast<double>(atTop) > 0.01 * static_cast<double>(all)) {
                lost.bins.push_back({F.start, F.end});
                lost.forward.push_back(isForward);
                lost.lost.push_back(atTop);
                lost.all.push_back(all);
            }
        }
    }
    std::vector<Finding> findings;
    // A log of one-way pulls has a summary that is no PMF: neither its bins
    // crossed one way nor the steps its means leave out are said.
    if (!oneSided.bins.empty() && !oneWayPulls) findings.push_back(oneSided);
    if (!lost.bins.empty() && !oneWayPulls) findings.push_back(lost);
    return findings;
}

}  // namespace pulldist
