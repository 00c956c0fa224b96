#include "statistics/equilibration.h"

#include <algorithm>
#include <limits>

namespace pulldist {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// The autocorrelation is summed at least to this lag: at short lags a noisy
// C(t) can dip below 0 before the correlation has run out.
constexpr std::size_t shortestLag = 3;

// The whole values of an input from value `first` on, in order.
void wholeValuesFrom(const CycleSeries& series, const std::vector<CycleValue>& values, std::size_t first,
                     std::vector<double>& into) {
    into.clear();
    for (std::size_t k = first; k < values.size(); ++k) {
        if (series.isWhole(values[k])) into.push_back(values[k].contribution);
    }
}

}  // namespace

double statisticalInefficiency(const std::vector<double>& x) {
    const std::size_t n = x.size();
    if (n < 2) return 1;
    double mean = 0;
    for (const double v : x) mean += v;
    mean /= static_cast<double>(n);
    double variance = 0;
    for (const double v : x) variance += (v - mean) * (v - mean);
    variance /= static_cast<double>(n);
    if (!(variance > 0)) return 1;
    double g = 1;
    for (std::size_t t = 1; t + 1 < n; ++t) {
        double c = 0;
        for (std::size_t i = 0; i + t < n; ++i) c += (x[i] - mean) * (x[i + t] - mean);
        c /= static_cast<double>(n - t) * variance;
        if (c <= 0 && t > shortestLag) break;
        g += 2 * c * (1 - static_cast<double>(t) / static_cast<double>(n));
    }
    return g < 1 ? 1 : g;
}

Equilibration equilibrationOf(const CycleSeries& series) {
    Equilibration e;
    e.cyclesPerValue = series.cyclesPerValue;
    e.inefficiency = e.effectiveCycles = notANumber;
    std::size_t longest = 0;
    for (const std::vector<CycleValue>& values : series.inputs) {
        longest = std::max(longest, values.size());
        for (const CycleValue& v : values) e.wholeCycles += series.isWhole(v) ? v.cycles : 0;
    }
    if (e.wholeCycles < fewestCyclesToJudge) return e;
    e.judged = true;

    // Every number of values to leave out, the fewest first; the first best
    // is kept, so that a tie leaves out less.
    std::vector<double> remaining;
    double best = -1, bestValues = 0;
    std::size_t bestFirst = 0;
    for (std::size_t first = 0; first < longest; ++first) {
        double effective = 0, values = 0;
        for (const std::vector<CycleValue>& input : series.inputs) {
            wholeValuesFrom(series, input, first, remaining);
            if (remaining.empty()) continue;
            const double n = static_cast<double>(remaining.size());
            effective += n / statisticalInefficiency(remaining);
            values += n;
        }
        if (effective > best) {
            best = effective;
            bestValues = values;
            bestFirst = first;
        }
    }
    e.skip = static_cast<std::int64_t>(bestFirst) * series.cyclesPerValue;
    e.effectiveCycles = best;
    e.inefficiency = bestValues / best * static_cast<double>(series.cyclesPerValue);
    return e;
}

}  // namespace pulldist
