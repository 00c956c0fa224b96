#include "statistics/speedExtrapolation.h"

#include <algorithm>
#include <cmath>

#include "report/resultPaths.h"
#include "report/tableUnits.h"

namespace pulldist {

SpeedGroups speedGroupsOf(const std::vector<double>& speedSums, const std::vector<double>& steps) {
    SpeedGroups g;
    std::vector<std::size_t> order;
    for (std::size_t f = 0; f < steps.size(); ++f) {
        if (steps[f] > 0) order.push_back(f);
    }
    if (order.size() < 2) return g;
    const auto speed = [&](std::size_t f) { return speedSums[f] / steps[f]; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return speed(a) < speed(b); });
    // The widest gap between neighbours in speed splits them.
    std::size_t split = 1;
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (speed(order[k]) / speed(order[k - 1]) > speed(order[split]) / speed(order[split - 1])) split = k;
    }
    const bool slowTogether = speed(order[split - 1]) / speed(order.front()) <= mostSpeedSpread;
    const bool fastTogether = speed(order.back()) / speed(order[split]) <= mostSpeedSpread;
    g.slow.assign(steps.size(), false);
    g.fast.assign(steps.size(), false);
    double slowSum = 0, slowSteps = 0, fastSum = 0, fastSteps = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t f = order[k];
        (k < split ? g.slow : g.fast)[f] = true;
        (k < split ? slowSum : fastSum) += speedSums[f];
        (k < split ? slowSteps : fastSteps) += steps[f];
    }
    g.slowSpeed = slowSum / slowSteps;
    g.fastSpeed = fastSum / fastSteps;
    g.found = slowTogether && fastTogether && g.fastSpeed / g.slowSpeed >= leastSpeedRatio;
    return g;
}

Extrapolated extrapolatedToZeroSpeed(const GroupPmf& slow, const GroupPmf& fast, double slowSpeed, double fastSpeed) {
    const double s2 = slowSpeed * slowSpeed, f2 = fastSpeed * fastSpeed;
    const double cs = f2 / (f2 - s2), cf = s2 / (f2 - s2);
    Extrapolated e;
    for (std::size_t i = 0; i < slow.pmf.size(); ++i) {
        e.pmf.push_back(cs * slow.pmf[i] - cf * fast.pmf[i]);
        const double a = cs * slow.error[i], b = cf * fast.error[i];
        e.error.push_back(std::sqrt(a * a + b * b));
    }
    return e;
}

SpeedExtrapolationEstimator::SpeedExtrapolationEstimator(const EstimatorRequest& request)
    : request_(request),
      speedSums_(request.extrapolateSpeed ? request.inputs.size() : 0, 0.0),
      steps_(speedSums_.size(), 0.0) {}

std::vector<MemoryShare> SpeedExtrapolationEstimator::memory(const EstimatorRequest& request) {
    if (!request.extrapolateSpeed) return {};
    const double inputs = static_cast<double>(request.inputs.size());
    const double edges = static_cast<double>(request.bins) + 1;
    return {{"the speeds of the inputs and the PMF extrapolated to zero speed",
             2 * inputs * sizeof(double) + 2 * (2 * edges * sizeof(PlaceMean) + 2 * edges * sizeof(double)) +
                 2 * edges * sizeof(double)}};
}

void SpeedExtrapolationEstimator::counted(const CountedSteps& steps) {
    if (file_ >= speedSums_.size()) return;
    double sum = 0, count = 0;
    for (std::size_t k = 0; k < steps.size; ++k) {
        // The steps of the mean work: those that entered the work histogram.
        if (steps[k].workEntry < 0) continue;
        sum += steps[k].speed;
        count += 1;
    }
    speedSums_[file_] += sum;
    steps_[file_] += count;
}

void SpeedExtrapolationEstimator::finish(const BinSet& forward, const BinSet&, EstimatorResults& results) {
    const ResultPath file{inWorkDirectory(pmfSpeedExtrapolatedFileName)};
    bool written = false;
    if (request_.extrapolateSpeed && results.cycleSums) {
        groups_ = speedGroupsOf(speedSums_, steps_);
        if (groups_.found) {
            slow_ = pmfOfInputs(*results.cycleSums, groups_.slow);
            fast_ = pmfOfInputs(*results.cycleSums, groups_.fast);
            extrapolated_ = extrapolatedToZeroSpeed(slow_, fast_, groups_.slowSpeed, groups_.fastSpeed);
            results.tables.push_back(pmfSpeedExtrapolatedTable(RangeEdges(forward, request_.rangeEnd), groups_, slow_,
                                                               fast_, extrapolated_, request_.energyUnit));
            results.quotedErrors.push_back({pmfSpeedExtrapolatedFileName, "PMF_extrapolated", "SE_PMF_extrapolated",
                                            "clusters of whole pulling cycles of the inputs of each speed"});
            SpeedExtrapolated said{groups_.slowSpeed, groups_.fastSpeed, {}, {}, file};
            for (std::size_t f = 0; f < request_.inputs.size(); ++f) {
                if (groups_.slow[f]) said.slowInputs.push_back(request_.inputs[f]);
                if (groups_.fast[f]) said.fastInputs.push_back(request_.inputs[f]);
            }
            results.afterFiles.push_back(said);
            written = true;
        } else {
            NoTwoSpeeds none{request_.inputs, {}, leastSpeedRatio, mostSpeedSpread, file};
            for (std::size_t f = 0; f < speedSums_.size(); ++f) none.speeds.push_back(speedSums_[f] / steps_[f]);
            results.judged.push_back(none);
        }
    }
    results.optionalFiles.push_back({pmfSpeedExtrapolatedFileName, "--extrapolate-speed", written});
}

ResultTable pmfSpeedExtrapolatedTable(const RangeEdges& edges, const SpeedGroups& groups, const GroupPmf& slow,
                                      const GroupPmf& fast, const Extrapolated& extrapolated, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfSpeedExtrapolatedFileName;
    t.columns = {{"x", u.length},
                 {"PMF_slow", u.energy},
                 {"SE_PMF_slow", u.energy},
                 {"PMF_fast", u.energy},
                 {"SE_PMF_fast", u.energy},
                 {"PMF_extrapolated", u.energy},
                 {"SE_PMF_extrapolated", u.energy},
                 {"speedSlow", u.speed},
                 {"speedFast", u.speed}};
    t.rows = edges.count();
    t.makeRow = [edges, &groups, &slow, &fast, &extrapolated](std::size_t i, TableRow& row) {
        row.real(edges.at(i))
            .real(slow.pmf[i])
            .real(slow.error[i])
            .real(fast.pmf[i])
            .real(fast.error[i])
            .real(extrapolated.pmf[i])
            .real(extrapolated.error[i])
            .real(groups.slowSpeed)
            .real(groups.fastSpeed);
    };
    return t;
}

}  // namespace pulldist
