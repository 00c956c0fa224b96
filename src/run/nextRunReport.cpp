#include "run/nextRunReport.h"

#include <cmath>

#include "common/messageText.h"

namespace pulldist {

namespace {

std::string speed(double v) {
    return printed(std::fabs(v) >= 100 ? "%.0f" : "%.3g", v) + " Angstrom/ns";
}

std::string perBin(double kT) {
    return std::isfinite(kT) ? printed("%.2g kT per bin", kT) : std::string("no limit this run shows");
}

}  // namespace

std::string nextRunReport(const NextRun& p, const char* unit) {
    const std::string target = "Plan for --target-error " + printed("%g", p.target) + " " + unit + ": ";
    if (p.kind == NextRun::Kind::none) {
        return target + "this run has no error of the PMF to plan from (no bin crossed both ways with two "
                        "traversals, no two one-way pulls from the first edge of the range)";
    }
    const bool cycles = p.kind == NextRun::Kind::backAndForth;
    const char* what = cycles ? "cycles" : p.forward ? "forward pulls" : "reverse pulls";
    std::string line = target + printed("%.0f ", p.plannedUnits) + what + " at " + speed(p.plannedSpeed) +
                       (p.slowed ? " (slower, to dissipate " + printed("%.2g", p.plannedDissipationPerBin) +
                                       " kT per bin at most)"
                                 : "") +
                       "; this run: " + printed("%.0f ", p.units) + what + " at " + speed(p.speed) +
                       ", largest SE of the PMF " + printed("%.3g", p.largestError) + " " + unit + " at x = " +
                       printed("%.6g", p.atX) + ", dissipating up to " + printed("%.2g", p.dissipationPerBin) +
                       " kT per bin";
    if (cycles) {
        return line + "; PMF_wMean tolerates about " + perBin(p.toleratedPerBin) +
               " (its bias grows as the square of the speed)";
    }
    return line + printed(" (%.2g kT over the range)", p.dissipationOverRange) +
           "; the cumulant estimate, whose error this plans, tolerates " + perBin(p.cumulantToleratedPerBin) +
           " (its third-order term below the target); the exponential average, at the planned pulls, " +
           perBin(p.toleratedPerBin) + " (10 effective pulls), and at the planned speed it needs " +
           printed("%.0f", p.exponentialPulls) + " pulls";
}

}  // namespace pulldist
