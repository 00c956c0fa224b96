#include "run/frictionReport.h"

#include <cmath>

#include "common/messageText.h"
#include "results/numberText.h"
#include "statistics/cycleErrors.h"

namespace pulldist {

namespace {

// The dissipation per bin, in kT, above which a faster pull is not offered:
// the PMF from the mean works wants a few tenths of kT at most.
constexpr double mostDissipationForThePmf = 0.5;

// Three significant digits, or the whole number from 100 up to a million:
// no exponent in the numbers a user reads most.
std::string digits3(double v) {
    const double size = std::fabs(v);
    if (size >= 100 && size < 1e6) return printed("%.0f", v);
    return printed("%.3g", v);
}

std::string bins(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " bin" : " bins");
}

// What the bins not resolved need: more traversals, or a faster pull with the
// dissipation that it brings (linear response: W_d = γ v |width|).
std::string whatWouldResolve(const RangeFriction& f, const FrictionOverRange& r) {
    std::string text;
    const std::size_t resolvable = f.unresolvedWithError - f.nearZero;
    if (resolvable > 0 && std::isnan(f.moreData)) {
        text = "; the friction over the range is not resolved itself, so these data cannot tell how much more "
               "would resolve the other " +
               bins(resolvable) + ": pull for longer, or faster";
    } else if (resolvable > 0 && r.oneWay) {
        // The dissipation of one-way pulls is the variance of their works,
        // whose relative error falls with the pulls, not with the speed.
        text = std::string(resolvable == 1 ? "; the other bin needs" : "; the other " + bins(resolvable) + " need") +
               " about " + digits3(f.moreData) + " times as many pulls";
    } else if (resolvable > 0) {
        const double speed = f.moreData * f.meanSpeed;
        const double dissipated = f.friction * speed * r.binWidth / r.kT;
        const std::string factor = digits3(f.moreData);
        text = std::string(resolvable == 1 ? "; the other bin needs" : "; the other " + bins(resolvable) + " need") +
               " about " + factor + " times as many traversals";
        // Faster pulling dissipates more, and the PMF from the mean works is
        // biased once a bin dissipates more than a few tenths of kT.
        if (dissipated <= mostDissipationForThePmf) {
            text += ", or " + factor + " times the speed (about " + digits3(speed) + " Angstrom/ns, dissipating " +
                    printed("%.2g", dissipated) + " kT per bin)";
        } else {
            text += " (" + factor + " times the speed would dissipate " + digits3(dissipated) +
                    " kT per bin, too much for the PMF)";
        }
    }
    if (f.nearZero > 0) {
        text += "; " + bins(f.nearZero) + (f.nearZero == 1 ? " has" : " have") +
                " a friction near or below 0 with a small error (close to a turning point, or biased), which more "
                "data of the same kind will not change";
    }
    return text;
}

// Which errors the verdicts rest on.
std::string errorsUsed(const FrictionOverRange& r) {
    if (r.oneWay) {
        return "; from one-way pulls (linear response: the dissipation is the works' variance over 2kT), errors "
               "from " +
               std::to_string(r.sweepResamples) + " resamples of whole sweeps";
    }
    if (r.errorsOverCycles) {
        return "; errors clustered on " + std::to_string(r.clusters) + " clusters of whole pulling cycles";
    }
    return "; errors over traversals (those clustered on whole pulling cycles need at least " +
           std::to_string(fewestClustersToQuote) + " clusters; the run has " + std::to_string(r.clusters) + ")";
}

}  // namespace

std::string frictionReport(const FrictionOverRange& r) {
    const RangeFriction& f = r.friction;
    std::string line = "Friction over " + formatBound(r.rangeStart, 6) + " to " + formatBound(r.rangeEnd, 6) +
                       " Angstrom: ";
    if (f.averaged == 0) {
        return line + "no bin has a friction with an error (each needs counted steps in both directions and at "
                      "least two traversals of each); D is resolved in none of the " +
               bins(f.bins) + errorsUsed(r);
    }
    const DiffusionInterval d = diffusionInterval(r.kT, f.friction, f.seFriction);
    line += printed("%.3g +- %.2g %s ns/Angstrom^2 (the mean of %s weighted by 1/SE^2); D = kT/friction ",
                    f.friction, f.seFriction, r.energyUnit, bins(f.averaged).c_str());
    if (d.resolved) {
        line += "= " + digits3(d.diffusion) + " +- " +
                digits3(diffusionStandardError(r.kT, f.friction, f.seFriction)) + " Angstrom^2/ns (95 %: " +
                digits3(d.low) + " to " + digits3(d.high) + ")";
    } else if (std::isfinite(d.low)) {
        line += "above " + digits3(d.low) + " Angstrom^2/ns (95 %; the friction is not resolved)";
    } else {
        line += "unknown (no positive friction within the 95 % interval)";
    }
    line += f.resolved == f.bins ? "; D resolved in all " + bins(f.bins)
                                 : "; D resolved in " + std::to_string(f.resolved) + " of " + bins(f.bins);
    line += whatWouldResolve(f, r);
    if (f.withoutError > 0) {
        line += "; " + bins(f.withoutError) + (f.withoutError == 1 ? " has" : " have") +
                " no friction or no error (steps in one direction only, or fewer than two traversals)";
    }
    return line + errorsUsed(r);
}

}  // namespace pulldist
