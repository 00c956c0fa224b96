#include "statistics/oneWayFriction.h"

#include <cmath>
#include <limits>

#include "statistics/pmfErrors.h"
#include "statistics/resampling.h"

namespace pulldist {

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}  // namespace

std::vector<OneWayBinFriction> oneWayFrictionProfile(const OneWayDirection& pulls, bool forward, const BinSet& set,
                                                     double kT, std::size_t resamples) {
    const std::size_t bins = set.bins.size();
    std::vector<OneWayBinFriction> profile(bins);
    const std::vector<OneWayEstimate>& rows = pulls.rows;
    const bool resampled = resamples >= 2 && pulls.resampledVariances.size() == rows.size() * resamples;
    std::vector<double> friction(resamples);
    for (std::size_t i = 0; i < bins && i + 1 < rows.size(); ++i) {
        OneWayBinFriction& b = profile[i];
        // The pulls cross bin i from its entry edge to its exit edge: x_i to
        // x_i+1 forward, x_i+1 to x_i reverse.
        const OneWayEstimate& entry = rows[forward ? i : i + 1];
        const OneWayEstimate& exit = rows[forward ? i + 1 : i];
        const bool known = entry.sweeps > 0 && exit.sweeps > 0;
        b.dissipatedWork =
            known ? (exit.meanWork - exit.pmfCumulant) - (entry.meanWork - entry.pmfCumulant) : notANumber;
        b.speed = meanSpeed(set.bins[i].workSums);
        const double pulledOver = b.speed * std::fabs(set.bins[i].width);
        b.friction = b.dissipatedWork / pulledOver;
        b.seFriction = b.frictionLow = b.frictionHigh = notANumber;
        if (!known || !resampled) continue;
        const double* const atEntry = pulls.resampledVariances.data() + (forward ? i : i + 1) * resamples;
        const double* const atExit = pulls.resampledVariances.data() + (forward ? i + 1 : i) * resamples;
        for (std::size_t r = 0; r < resamples; ++r) {
            friction[r] = (atExit[r] - atEntry[r]) / (2 * kT) / pulledOver;
        }
        b.seFriction = spreadOf(friction);
        const PercentileInterval interval = percentileInterval(friction, 0.95);
        b.frictionLow = interval.low;
        b.frictionHigh = interval.high;
    }
    for (std::size_t i = rows.size() > 0 ? rows.size() - 1 : 0; i < bins; ++i) {
        profile[i] = OneWayBinFriction{notANumber, notANumber, notANumber, notANumber, notANumber, notANumber};
    }
    return profile;
}

}  // namespace pulldist
