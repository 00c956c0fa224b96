#include "run/findingText.h"

#include <cmath>

#include "common/messageText.h"
#include "parameters/runParameters.h"
#include "results/numberText.h"
#include "results/resultFile.h"

namespace pulldist {

namespace {

std::string percentOf(std::int64_t part, std::int64_t whole) {
    return printed("%.1f %%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

std::string x6(double x) {
    return formatBound(x, 6);
}

std::string binName(const BinBounds& b) {
    return x6(b.start) + " to " + x6(b.end);
}

std::string where(const InputsNamed& inputs, const FirstLine& first) {
    std::string text = "the first is line " + std::to_string(first.line);
    if (inputs.paths.size() > 1) text += " of " + inputs.paths[first.file];
    return text;
}

const char* sideOf(bool forward) {
    return forward ? "forward" : "reverse";
}

// The words of each finding; paths through `path`.
struct Words {
    const std::string& root;

    std::string path(const ResultPath& p) const { return pathBelow(root, p.relative); }

    std::string operator()(const TextLinesRead& f) const {
        return "warning: " + inputsCounted(f.inputs.paths) + ": " + countOf(f.count, "line holds", "lines hold") +
               " text and no number (" + where(f.inputs, f.first) +
               ": a header or a comment?); each is read as a step of six zeros";
    }
    std::string operator()(const ShortLinesRead& f) const {
        return "warning: " + inputsCounted(f.inputs.paths) + ": " + countOf(f.count, "line holds", "lines hold") +
               " fewer than six numbers (" + where(f.inputs, f.first) + "); the missing numbers read as 0";
    }
    std::string operator()(const StepsNotFinite& f) const {
        return "warning: " + inputsCounted(f.inputs.paths) + ": " + countOf(f.count, "step has", "steps have") +
               " a position, work, velocity or scaled work that is infinite or not a number (" +
               where(f.inputs, f.first) +
               "); such a step widens no range and counts in no histogram where its value is not finite";
    }
    std::string operator()(const StepsOnBinEdges& f) const {
        std::string advice = "a range whose edges lie between the log's positions avoids it";
        if (std::isfinite(f.shift) && f.shift > 0 && f.inward) {
            const double in = f.rangeEnd > f.rangeStart ? f.shift : -f.shift;
            advice = "edges moved inward by half a step (" + x6(f.shift) +
                     ", so that the one-way pulls still pass both ends) avoid it: --range " +
                     formatBound(f.rangeStart + in, 10) + " " + formatBound(f.rangeEnd - in, 10);
        } else if (std::isfinite(f.shift) && f.shift > 0) {
            advice = "edges moved by half a step (" + x6(f.shift) + ") avoid it: --range " +
                     formatBound(f.rangeStart + f.shift, 10) + " " + formatBound(f.rangeEnd + f.shift, 10);
        }
        return "warning: " + inputsCounted(f.inputs.paths) + ": " + percentOf(f.onEdge, f.inRange) +
               " of the steps in the range (" + std::to_string(f.onEdge) + " of " + std::to_string(f.inRange) +
               ") start or end exactly on a bin edge, so they lie in no bin and are lost to every distribution; "
               "the log's positions lie on a grid that meets the edges, and " +
               advice;
    }
    std::string operator()(const MostStepsOutside& f) const {
        return "warning: " + inputsCounted(f.inputs.paths) + ": most steps lie outside the range " + x6(f.rangeStart) +
               " to " + x6(f.rangeEnd) + " (bin size " + x6(f.binSize) + "): of " + std::to_string(f.lines) +
               " steps, " + std::to_string(f.contained) + " lie inside a bin, " + std::to_string(f.onEdge) +
               " touch a bin edge, " + std::to_string(f.across) + " cross one and " + std::to_string(f.outside) +
               " start outside the range";
    }
    std::string operator()(const InputsLeftOutBySkip& f) const {
        std::vector<std::string> left;
        for (std::size_t i = 0; i < f.inputs.size(); ++i) {
            left.push_back(f.inputs[i] + " (" + countOf(f.cycles[i], "cycle", "cycles") + ")");
        }
        const bool one = left.size() == 1;
        return "warning: --skip-cycles " + std::to_string(f.skipCycles) + " leaves out the whole of " +
               std::to_string(left.size()) + (one ? " input" : " inputs") + ", which " + (one ? "holds" : "hold") +
               " no more cycles: " + listOf(left);
    }
    std::string operator()(const BinsWithOneDirection& f) const {
        std::vector<std::string> bins;
        for (std::size_t i = 0; i < f.bins.size(); ++i) {
            const char* side = f.side[i] == 'F'   ? " (forward only)"
                               : f.side[i] == 'R' ? " (reverse only)"
                                                  : " (no counted step)";
            bins.push_back(binName(f.bins[i]) + side);
        }
        return "warning: " + std::to_string(bins.size()) + " position " +
               (bins.size() == 1 ? "bin has" : "bins have") + " no counted steps in both directions: " +
               listOf(bins) +
               "; the PMF cannot continue across such a bin, whose increment is unknown: pmfErrorsAndFriction.txt "
               "gives the PMF up to x = " +
               x6(f.firstStart) +
               ", where the first of them starts, and NaN beyond, while the summary's PMF_wMean takes the empty "
               "direction's mean work as 0 from there on; choose the range inside the sweep of the pulling "
               "coordinate, where every bin is crossed both ways";
    }
    std::string operator()(const WorkStepsLostAtTop& f) const {
        std::vector<std::string> lost;
        for (std::size_t i = 0; i < f.bins.size(); ++i) {
            lost.push_back("bin " + binName(f.bins[i]) + (f.forward[i] ? " work, forward: " : " work, reverse: ") +
                           percentOf(f.lost[i], f.all[i]));
        }
        const bool one = lost.size() == 1;
        return "warning: " + std::to_string(lost.size()) + " work " + (one ? "histogram" : "histograms") +
               " lost more than 1 % of " + (one ? "its" : "their") +
               " steps, which lie exactly on the upper end of the range, outside the half-open last entry, and so "
               "are left out of the mean work: " +
               listOf(lost) + "; fewer bins, or a log written more often (more lines to a bin), leave fewer steps on "
               "the top of a range";
    }
    std::string operator()(const HalvesDiffer& f) const {
        const char* part = f.quarter ? "first quarter" : "first half";
        const std::string cycles = std::to_string(f.cyclesLeftOut);
        const std::string skip =
            f.inputs == 1 ? "--skip-cycles " + cycles + " leaves out the " + part + " (" +
                                countOf(f.cyclesLeftOut, "cycle", "cycles") + ")"
                          : std::string("the ") + part + " is the first " +
                                countOf(f.cyclesLeftOut, "cycle", "cycles") + " of the " + std::to_string(f.inputs) +
                                " inputs in order, and --skip-cycles N leaves out the first N cycles of each input";
        return std::string("warning: PMF_wMean from the ") + part +
               " of the pulling cycles lies apart from that of the second half: by " + printed("%.2g", f.size) +
               " standard errors of the second half at x = " + x6(f.x) + ", more than the " + printed("%.2g", f.limit) +
               " that Student's t allows for its " + std::to_string(f.clusters) + " clusters (see " +
               path(f.convergenceFile) + "): the system was not in equilibrium when the pull began, or drifted; " +
               skip + autoAdvice(f);
    }
    // What --skip-cycles auto left out, or would.
    static std::string autoAdvice(const HalvesDiffer& f) {
        if (f.skippedByAuto) {
            return "; --skip-cycles auto left out " + countOf(f.autoSkip, "initial cycle", "initial cycles") +
                   " of every input already: a drift, or a start that the cycles' PMF over the range does not show";
        }
        if (!f.autoJudged) return "";
        if (f.autoSkip == 0) {
            return "; --skip-cycles auto would leave out no cycle (the cycles' PMF over the range shows no start out "
                   "of equilibrium: a drift?)";
        }
        return "; --skip-cycles auto would leave out the first " + countOf(f.autoSkip, "cycle", "cycles") +
               " of every input";
    }
    std::string operator()(const CyclesLeftOutAuto& f) const {
        if (!f.judged) {
            return "note: --skip-cycles auto leaves out no cycle: " +
                   countOf(f.wholeCycles, "cycle crosses", "cycles cross") +
                   " the range both ways in every bin that any cycle does, fewer than the " + std::to_string(f.fewest) +
                   " it needs to judge (one-way pulls?)";
        }
        const std::string kept = "the cycles' PMF over the range has a statistical inefficiency of " +
                                 formatBound(f.inefficiency, 3) +
                                 " (cycles per independent one), so that the whole cycles kept count as " +
                                 formatBound(f.effectiveCycles, 3) + " independent ones, of " +
                                 std::to_string(f.wholeCycles) + " whole cycles in all";
        if (f.skip == 0) return "note: --skip-cycles auto leaves out no cycle: from the first on, " + kept;
        return "note: --skip-cycles auto leaves out the first " + countOf(f.skip, "pulling cycle", "pulling cycles") +
               " of every input: from there on " + kept;
    }
    std::string operator()(const NoBootstrap& f) const {
        return "warning: no bootstrap: it resamples whole clusters of pulling cycles, and " +
               countOf(static_cast<std::int64_t>(f.clusters), "cluster holds", "clusters hold") +
               " a counted step; " + path(f.bootstrapFile) + " is not written";
    }
    std::string operator()(const BootstrapDrawn& f) const {
        return "bootstrap: " + std::to_string(f.resamples) + " resamples of " + std::to_string(f.clusters) +
               " clusters of " + countOf(f.cyclesPerCluster, "pulling cycle", "pulling cycles") +
               ", drawn with the seed " + std::to_string(f.seed) + " (--seed " + std::to_string(f.seed) +
               " draws them again)";
    }
    std::string operator()(const OneWayPulls& f) const {
        const std::string oneWay = path(f.oneWayFile);
        std::string estimates;
        switch (f.estimates) {
            case OneWayPulls::Estimates::noSweepFromFirstEdge:
                estimates = std::string("; but no ") + sideOf(f.forward) +
                            " sweep passes the first edge of the range, x = " + x6(f.firstEdge) + ", so " + oneWay +
                            " holds no estimate: start the range where the pulls start";
                break;
            case OneWayPulls::Estimates::needTemperature:
                estimates = "; --temperature gives the one-way PMF, in " + oneWay + " (its two estimates need kT)";
                break;
            case OneWayPulls::Estimates::inFile:
                estimates = "; the PMF of one-way pulls is in " + oneWay;
                break;
        }
        return "warning: " + inputsNamed(f.inputs.paths) + ": every step inside the range goes " +
               (f.forward ? "forward" : "the reverse way") + " (one-way pulls): the PMF columns of " +
               path(f.summaryFile) + " are then " + (f.forward ? "half the forward" : "minus half the reverse") +
               " work, not a PMF" + estimates;
    }
    std::string operator()(const SweepsStartInside& f) const {
        const bool one = f.count == 1;
        return "note: " + path(f.oneWayFile) + ": " + std::to_string(f.count) + " " + sideOf(f.forward) +
               (one ? " sweep starts" : " sweeps start") +
               " inside the range (a log or file that begins in the middle of a pull?) and " + (one ? "is" : "are") +
               " left out: each sweep's work is taken from the first edge of the range, x = " + x6(f.firstEdge);
    }
    std::string operator()(const ExponentialUnreliable& f) const {
        return "warning: " + path(f.oneWayFile) + ": the exponential average of the " + sideOf(f.forward) +
               " sweeps is unreliable from x = " + x6(f.x) + " on: its effective number of pulls falls to " +
               formatBound(f.effectivePulls, 3) + " there (below " + printed("%g", f.fewest) + "), of " +
               std::to_string(f.sweeps) +
               " sweeps, too few for the spread of their works, so that the few smallest works decide it and it "
               "lies too high; pull more times, or more slowly";
    }
    std::string operator()(const CumulantUnreliable& f) const {
        return "warning: " + path(f.oneWayFile) + ": the cumulant estimate and the exponential average of the " +
               sideOf(f.forward) + " sweeps disagree from x = " + x6(f.x) + " on (there " + formatBound(f.cumulant, 3) +
               " and " + formatBound(f.exponential, 3) + ", more than " + printed("%g", f.limit) +
               " standard errors of their difference, " + formatBound(f.error, 3) +
               ", apart): the works are far from Gaussian, which the cumulant estimate needs, or too few for the "
               "exponential average; trust the exponential average only where its effective pulls suffice, and "
               "pull more slowly";
    }
    std::string operator()(const OneWaySeed& f) const {
        return "note: " + path(f.oneWayFile) + ": the errors come from " + std::to_string(f.resamples) +
               " resamples of whole sweeps drawn with seed " + std::to_string(f.seed) + " (--seed " +
               std::to_string(f.seed) + " draws them again)";
    }
    std::string operator()(const OneWayResamplesReduced& f) const {
        return "note: " + path(f.oneWayFile) + ": the errors come from " + std::to_string(f.resamples) +
               " resamples of whole sweeps instead of " + std::to_string(f.wanted) + ", which would hold more than " +
               gigabytes(f.budget) + " for these bins" +
               (f.resamples == 0 ? " (with none, every error is NaN)" : "") + "; --bootstrap N asks for N";
    }
    std::string operator()(const EarlierResultLeft& f) const {
        return "warning: " + path(f.file) + " is from an earlier run: this run wrote none (it writes one with " +
               f.option + "); it is left as it is and does not go with these results";
    }
    std::string operator()(const OtherBinFilesLeft& f) const {
        return "warning: " + path(f.directory) + " holds " +
               countOf(static_cast<std::int64_t>(f.count), "Bin_ file", "Bin_ files") +
               " that this run did not write (from a run with other bins?); they are left as they are, do not mix "
               "them with this run's";
    }
    static const char* estimateName(int estimate) {
        return estimate == 2 ? "bidirectional" : estimate == 1 ? "reverse" : "forward";
    }
    std::string operator()(const PulledCoordinateSupport& f) const {
        std::string text = "note: " + path(f.file) + ": the PMF of the pulled coordinate z = lambda - f/K, K = " +
                           formatBound(f.spring, 6) + " " + f.energyUnit + "/Angstrom^2 (Hummer-Szabo), from " +
                           countOf(f.forwardSweeps, "forward sweep", "forward sweeps") + " and " +
                           countOf(f.reverseSweeps, "reverse sweep", "reverse sweeps") + " from the first edge ";
        if (f.estimate < 0) return text + "of the range in their direction: no estimate; start the range where the pulls start";
        if (f.estimate == 2) {
            return text + "in their direction; " + countOf(f.wholeBoth, "sweep crosses", "sweeps cross") +
                   " the whole range, and the data support the bidirectional estimate (Minh-Adib), which weighs "
                   "both directions by Bennett's ratio";
        }
        return text + "in their direction; no sweeps cross the whole range both ways, and the data support the " +
               estimateName(f.estimate) + " estimate";
    }
    std::string operator()(const PulledCoordinateUnreliable& f) const {
        return "warning: " + path(f.file) + ": the " + estimateName(f.estimate) +
               " estimate of the pulled coordinate's PMF rests on fewer than " + printed("%g", f.fewest) +
               " effective pulls in " + countOf(static_cast<std::int64_t>(f.bins), "bin", "bins") +
               ", the first at z = " + x6(f.z) + " (" + formatBound(f.effectivePulls, 3) +
               "): a few pulls decide it there and it lies too high; pull more times, or more slowly";
    }
    std::string operator()(const AnswerAskedAgain& f) const { return f.problem + "; please answer again"; }
    std::string operator()(const OnePull& f) const {
        return "note: " + path(f.oneWayFile) + ": one " + sideOf(f.forward) + " pull: its work, " +
               formatBound(f.work, 6) + " at x = " + x6(f.x) +
               ", is an upper bound of the free energy change on average (the mean work of pulls is never below "
               "it), not an estimate with an error bar: every error is NaN, and the cumulant estimate needs two "
               "pulls";
    }
    std::string operator()(const PullsAgree& f) const {
        return "note: " + path(f.oneWayFile) + ": the works of the " + std::to_string(f.pulls) + " " +
               sideOf(f.forward) + " pulls " +
               (f.spread > 0 ? "agree to within " + formatBound(f.spread, 2) + " kT" : std::string("are the same")) +
               ": the estimates rest on these " + std::to_string(f.pulls) +
               " values, not on a spread of works, and their errors say how alike the pulls are, not how far the "
               "free energy lies";
    }
    std::string operator()(const FewPulls& f) const {
        return "note: " + path(f.oneWayFile) + ": the estimates of the " + sideOf(f.forward) + " pulls rest on " +
               std::to_string(f.pulls) + " pulls, fewer than the " + printed("%g", f.fewest) +
               " that the exponential average needs to be carried by many: their errors come from " +
               std::to_string(f.pulls) + " values, and the few smallest works weigh most; pull more times";
    }
    std::string operator()(const EndNotReached& f) const {
        return "warning: " + path(f.oneWayFile) + ": no " + sideOf(f.forward) +
               " sweep reaches the end of the range, x = " + x6(f.end) + ": the " + std::to_string(f.sweeps) +
               " sweeps come at most to x = " + x6(f.farthest) + ", so the estimates stop at x = " +
               x6(f.lastReached) + " and are NaN beyond; --range auto ends the range where every pull reaches";
    }
    std::string operator()(const InputsWithoutSteps& f) const {
        const bool one = f.inputs.size() == 1;
        const std::string error =
            f.counted >= f.fewest
                ? "SE_PMF_inputs of " + path(f.statisticsFile) + " rests on the other " + std::to_string(f.counted) +
                      " (its column inputsInError)"
                : (f.counted == 1 ? std::string("the other one is") : "the other " + std::to_string(f.counted) + " are") +
                      " too few for SE_PMF_inputs (it needs " + std::to_string(f.fewest) + "), which is NaN";
        return "warning: " + std::to_string(f.inputs.size()) + (one ? " input gave" : " inputs gave") +
               " no counted step in the range: " + listOf(f.inputs) +
               " (a log in another unit, or one that --skip-cycles leaves out whole?); " + (one ? "it is" : "they are") +
               " no replica of the others, and " + error;
    }
    std::string operator()(const PullTableTooLarge& f) const {
        return "warning: " + path(f.file) + " is not written: its " + std::to_string(f.pulls) + " pulls at " +
               std::to_string(f.edges) + " edges would hold " +
               formatBound(static_cast<double>(f.pulls) * static_cast<double>(f.edges), 3) + " works, more than the " +
               formatBound(f.most, 3) + " it keeps; " + path(f.oneWayFile) + " holds their averages, and fewer bins give the table";
    }
    std::string operator()(const ZeroLengthLines& f) const {
        return "warning: " + inputsCounted(f.inputs.paths) + ": " + countOf(f.count, "line", "lines") +
               " inside a bin " + (f.count == 1 ? "has" : "have") + " zero length (" + where(f.inputs, f.first) +
               "): the coordinate does not move over them, as where lambda is written with fewer digits than it "
               "moves per line or the pull holds still; such a step has no scaled work (its work over no length) "
               "and enters no work histogram, only the velocity histogram, at 0";
    }
    std::string operator()(const LinesLongerThanBins& f) const {
        const double most = std::floor(std::fabs(f.rangeEnd - f.rangeStart) / f.meanLength);
        return "warning: " + inputsCounted(f.inputs.paths) + ": the " + std::to_string(f.steps) +
               " steps that start in the range move " + formatBound(f.meanLength, 3) +
               " Angstrom each on average, more than a bin is wide (" + formatBound(f.binWidth, 3) +
               "), so none lies inside a bin and every distribution is empty; the one-way estimates need only the "
               "bin edges and are in " +
               path(f.oneWayFile) + "; for the distributions ask for fewer or wider bins (wider than " +
               formatBound(f.meanLength, 3) + " Angstrom: at most " + formatBound(most, 6) +
               " over the range), or write the log more often";
    }
    std::string operator()(const ZeroLengthLinesContinue& f) const {
        const bool one = f.count == 1;
        return "note: " + inputsCounted(f.inputs.paths) + ": the " + countOf(f.count, "counted line", "counted lines") +
               " of zero length in the range (lambda written with too few digits for how far it moves from one "
               "line to the next) " +
               (one ? "continues" : "continue") +
               " the traversal, the pulling cycle and the sweep under way, so that every statistic over "
               "traversals, cycles and sweeps is that of the log without " +
               (one ? "it" : "them");
    }
    std::string operator()(const SpeedsDiffer& f) const {
        return "warning: the forward and the reverse steps ran at different speeds (" + formatBound(f.speedForward, 3) +
               " and " + formatBound(f.speedReverse, 3) +
               " Angstrom/ns on average in the bins up to x = " + x6(f.worstX) +
               "): PMF_wMean, whose half difference cancels the dissipation only at equal speeds, keeps "
               "(v_F - v_R)/(v_F + v_R) of it, " +
               formatBound(f.bias, 3) + " " + f.energyUnit + " at x = " + x6(f.worstX) + " (" +
               printed("%.2g", f.biasInErrors) +
               " standard errors) and more than one standard error from x = " + x6(f.firstX) + " on; use " + f.column +
               " of " + path(f.statisticsFile) + ", which weights each direction's work by the other's speed";
    }
    std::string operator()(const ReplicasDisagree& f) const {
        return "warning: the " + std::to_string(f.inputs) +
               " inputs scatter more than their errors allow: SE_PMF_inputs is " + printed("%.3g", f.ratio) +
               " times SE_PMF_cycles at x = " + x6(f.x) + ", above " + printed("%.3g", f.limit) + ", which " +
               std::to_string(f.inputs) + " replicas in agreement exceed in 1 % of runs (see " +
               path(f.statisticsFile) + ")" +
               (f.worstInput.empty()
                    ? std::string()
                    : "; " + f.worstInput + " differs most from the others, by " + printed("%.2g", f.worstDeviation) +
                          " of its own standard errors at x = " + x6(f.worstX)) +
               ": a replica that began out of equilibrium, or in another state? Compare the PMF of each input, in " +
               path(f.byInputFile);
    }
    std::string operator()(const SpeedExtrapolated& f) const {
        return "note: " + path(f.extrapolationFile) +
               ": the PMF extrapolated to zero speed by the square of the "
               "speed, from the inputs at " +
               formatBound(f.slow, 3) + " Angstrom/ns (" + listOf(f.slowInputs) + ") and at " + formatBound(f.fast, 3) +
               " Angstrom/ns (" + listOf(f.fastInputs) + ")";
    }
    std::string operator()(const NoTwoSpeeds& f) const {
        std::vector<std::string> speeds;
        for (std::size_t i = 0; i < f.inputs.size(); ++i) {
            speeds.push_back(f.inputs[i] + " " + formatBound(f.speeds[i], 3));
        }
        return "warning: --extrapolate-speed: the inputs do not run at two speeds (" + listOf(speeds) +
               " Angstrom/ns): it needs two groups of inputs, each within a ratio of " + printed("%g", f.mostSpread) +
               " of its own speed, the faster at least " + printed("%g", f.leastRatio) + " times the slower; " +
               path(f.extrapolationFile) + " is not written";
    }
};

}  // namespace

std::string inputsCounted(const std::vector<std::string>& paths) {
    return paths.size() == 1 ? paths.front() : std::to_string(paths.size()) + " inputs";
}

std::string inputsNamed(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return paths.front();
    return std::to_string(paths.size()) + " files (" + paths.front() + " ... " + paths.back() + ")";
}

FindingText::FindingText(std::FILE* out, std::string resultRoot, bool afterOpenLine)
    : out_(out), resultRoot_(std::move(resultRoot)), afterOpenLine_(afterOpenLine) {}

std::string FindingText::lineOf(const Finding& finding) const {
    return "pulldist: " + std::visit(Words{resultRoot_}, finding);
}

void FindingText::report(const Finding& finding) {
    // An answer asked again stands between prompts, never after the open
    // progress line.
    const bool lineStart = afterOpenLine_ && !std::holds_alternative<AnswerAskedAgain>(finding);
    std::fprintf(out_, "%s%s\n", lineStart ? "\n" : "", lineOf(finding).c_str());
    std::fflush(out_);
}

}  // namespace pulldist
