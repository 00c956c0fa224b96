#include "statistics/nextRun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/oneWayEstimator.h"

namespace pulldist {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

double atLeastFewest(double planned) {
    return std::max(fewestPlanned, std::ceil(planned));
}

}  // namespace

NextRun planBackAndForth(const std::vector<double>& edgeErrors, const std::vector<double>& edges,
                         const std::vector<BinFriction>& bins, double cycles, double kT, double target) {
    NextRun p;
    p.target = target;
    for (std::size_t i = 0; i < edgeErrors.size(); ++i) {
        if (edgeErrors[i] > p.largestError) {
            p.largestError = edgeErrors[i];
            p.atX = edges[i];
        }
    }
    double speeds = 0;
    std::size_t withSpeed = 0;
    for (const BinFriction& b : bins) {
        if (std::isfinite(b.dissipatedWork)) p.dissipationPerBin = std::max(p.dissipationPerBin, b.dissipatedWork / kT);
        if (std::isfinite(b.speed)) {
            speeds += b.speed;
            ++withSpeed;
        }
    }
    if (!(p.largestError > 0) || withSpeed == 0 || !(cycles > 0) || !(target > 0)) return p;
    p.kind = NextRun::Kind::backAndForth;
    p.units = cycles;
    p.speed = speeds / static_cast<double>(withSpeed);
    p.toleratedPerBin = mostDissipationPerBinBackAndForth;
    p.cumulantToleratedPerBin = infinity;
    // Slower by the factor that brings the largest dissipation per bin to
    // what PMF_wMean tolerates; each cycle then spreads less, as W_d does.
    const double slower =
        p.dissipationPerBin > p.toleratedPerBin ? p.toleratedPerBin / p.dissipationPerBin : 1.0;
    p.slowed = slower < 1;
    p.plannedSpeed = p.speed * slower;
    p.plannedDissipationPerBin = p.dissipationPerBin * slower;
    const double ratio = p.largestError / target;
    p.plannedUnits = atLeastFewest(cycles * ratio * ratio * slower);
    return p;
}

NextRun planOneWay(const OneWayDirection& pulls, bool forward, double speed, double kT, double target) {
    NextRun p;
    p.target = target;
    p.forward = forward;
    const std::vector<OneWayEstimate>& rows = pulls.rows;
    const std::size_t n = rows.size();
    if (n < 2 || pulls.sweeps < 2 || !(target > 0) || !(speed > 0)) return p;
    // The edges in the order the pulls pass them.
    const auto row = [&](std::size_t k) -> const OneWayEstimate& { return rows[forward ? k : n - 1 - k]; };
    double worstTerm = 0;
    std::size_t worst = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const OneWayEstimate& r = row(k);
        if (r.sweeps < 2) continue;
        if (r.sePmfCumulant > p.largestError) {
            p.largestError = r.sePmfCumulant;
            p.atX = r.x;
            worst = k;
        }
        const double dissipated = (r.meanWork - r.pmfCumulant) / kT;
        if (std::isfinite(dissipated)) p.dissipationOverRange = std::max(p.dissipationOverRange, dissipated);
        if (k > 0 && row(k - 1).sweeps >= 2) {
            const double before = (row(k - 1).meanWork - row(k - 1).pmfCumulant) / kT;
            if (std::isfinite(dissipated - before)) p.dissipationPerBin = std::max(p.dissipationPerBin, dissipated - before);
        }
        // The third-order term, where the skewness lies beyond its noise.
        const double g = std::fabs(r.skewness);
        if (g > 2 * std::sqrt(6 / static_cast<double>(r.sweeps))) {
            worstTerm = std::max(worstTerm, g * (r.sdWork * r.sdWork * r.sdWork) / (6 * kT * kT));
        }
    }
    if (!(p.largestError > 0)) return p;
    p.kind = NextRun::Kind::oneWay;
    p.units = static_cast<double>(pulls.sweeps);
    p.speed = speed;
    const double wd = (row(worst).meanWork - row(worst).pmfCumulant) / kT;  // at the worst edge, in kT
    const double ratio = p.largestError / target;
    // The pulls at a times the speed, and what the two estimates tolerate.
    const auto pullsAt = [&](double a) {
        const double scale = wd > 0 ? a * (1 + a * wd) / (1 + wd) : a;
        return atLeastFewest(p.units * ratio * ratio * scale);
    };
    // The plan is for the cumulant estimate, whose error it sets: slower
    // only where its left-out third-order term would exceed the target.
    const double cumulantLimit = worstTerm > target ? std::sqrt(target / worstTerm) : infinity;
    const double a = cumulantLimit < 1 ? cumulantLimit : 1;
    p.slowed = a < 1;
    p.plannedUnits = pullsAt(a);
    p.plannedSpeed = p.speed * a;
    p.plannedDissipationPerBin = p.dissipationPerBin * a;
    const double bins = static_cast<double>(n - 1);
    p.toleratedPerBin = std::max(0.0, 0.5 * std::log(p.plannedUnits / fewestEffectivePulls) / bins);
    p.exponentialPulls = std::ceil(fewestEffectivePulls * std::exp(2 * a * p.dissipationOverRange));
    p.cumulantToleratedPerBin = std::isfinite(cumulantLimit) ? p.dissipationPerBin * cumulantLimit : infinity;
    return p;
}

}  // namespace pulldist
