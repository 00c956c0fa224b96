#include "statistics/nextRunEstimator.h"

#include <algorithm>
#include <cmath>

#include "statistics/cycleStatistics.h"
#include "statistics/nextRun.h"
#include "statistics/rangeEdges.h"
#include "statistics/sweepWorks.h"

namespace pulldist {

namespace {

double meanSpeedOf(const BinSet& set) {
    double sum = 0;
    std::size_t with = 0;
    for (const PositionBin& b : set.bins) {
        const double v = meanSpeed(b.workSums);
        if (!std::isfinite(v)) continue;
        sum += v;
        ++with;
    }
    return with > 0 ? sum / static_cast<double>(with) : 0;
}

}  // namespace

void NextRunEstimator::finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) {
    if (!(request_.targetError > 0) || !(request_.kT > 0)) return;
    const OneWayResult* oneWay = results.oneWay;
    NextRun plan;
    if (oneWay && (oneWay->onlyForward() || oneWay->onlyReverse())) {
        const bool f = oneWay->onlyForward();
        plan = planOneWay(f ? oneWay->forward : oneWay->reverse, f, meanSpeedOf(f ? forward : reverse), request_.kT,
                          request_.targetError);
    } else if (results.cycles) {
        const CycleStatistics& c = *results.cycles;
        const std::vector<double> errors = quotedPmfErrors(c, forward, reverse);
        double cycles = 0;
        for (const std::int64_t n : c.cyclesInBin) cycles = std::max(cycles, static_cast<double>(n));
        plan = planBackAndForth(errors, RangeEdges(forward, request_.rangeEnd).all(), c.friction, cycles,
                                request_.kT, request_.targetError);
    }
    results.nextRun = plan;
}

}  // namespace pulldist
