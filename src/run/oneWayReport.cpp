#include "run/oneWayReport.h"

#include <cmath>
#include <cstdio>

#include "results/numberText.h"

namespace pulldist {

namespace {

// An estimate and its error as a user reads them: three digits, the error
// two; "no error" where it is NaN (one pull, no resamples).
std::string withError(double value, double error, const char* unit) {
    char text[96];
    if (std::isnan(error)) {
        std::snprintf(text, sizeof text, "%.3g %s (no error)", value, unit);
    } else {
        std::snprintf(text, sizeof text, "%.3g +- %.2g %s", value, error, unit);
    }
    return text;
}

}  // namespace

std::string oneWayReport(const OneWayOverRange& o, const std::string& oneWayFile, const std::string& summaryFile) {
    std::string line = "One-way pulls (" + std::to_string(o.pulls) + (o.forward ? " forward" : " reverse") +
                       "): the free energy from " + formatBound(o.from, 6) + " to " + formatBound(o.to, 6) +
                       " Angstrom is " + withError(o.exponential, o.seExponential, o.energyUnit) +
                       " by the exponential average";
    if (!std::isnan(o.cumulant)) {
        line += ", " + withError(o.cumulant, o.seCumulant, o.energyUnit) + " by the cumulant estimate";
    }
    return line + "; the PMF is in " + oneWayFile + " (the PMF columns of " + summaryFile + " are " +
           (o.forward ? "half the forward work" : "minus half the reverse work") + ", not a PMF)";
}

std::string rangeReport(const RangeChosen& r) {
    std::string from;
    if (r.oneWay) {
        from = "from the " + std::to_string(r.sweeps) + " pulls' common start to the end every pull reaches";
    } else {
        from = "the span every one of the " + std::to_string(r.sweeps) + " sweeps crosses both ways";
    }
    std::string further;
    if (r.oneWay && r.reachFurther != 0 && r.farthest != r.spanEnd) {
        further = r.reachFurther > 0 ? "; " + std::to_string(r.reachFurther) + " reach further, to " +
                                           formatShortest(r.farthest)
                                     : "; the farthest reaches " + formatShortest(r.farthest);
    }
    const std::string ends = r.startFound && r.endFound ? "" : r.startFound ? ", the start" : ", the end";
    return "Range from the data: --range " + formatShortest(r.start) + " " + formatShortest(r.end) + " (" + from +
           ends + ", half a line inside" + further + ")";
}

}  // namespace pulldist
