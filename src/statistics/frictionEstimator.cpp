#include "statistics/frictionEstimator.h"

#include <cmath>

#include "report/tableUnits.h"
#include "statistics/cycleStatistics.h"
#include "statistics/frictionVerdict.h"

namespace pulldist {

std::vector<MemoryShare> FrictionEstimator::memory(const EstimatorRequest& request) {
    return {{"the friction profile", static_cast<double>(request.bins) * sizeof(BinFriction)}};
}

void FrictionEstimator::finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) {
    if (results.cycles) {
        quoted_ = quotedFrictionProfile(*results.cycles);
        overCycles_ = results.cycles->quotable();
    } else {
        quoted_ = frictionProfile(forward, reverse);
    }
    const bool temperature = request_.kT > 0;
    results.optionalFiles.push_back({diffusionFileName, "--temperature", temperature});
    results.optionalFiles.push_back({rangeFrictionFileName, "--temperature", temperature});
    if (!temperature) return;
    const RangeEdges edges(forward, request_.rangeEnd);
    results.tables.push_back(diffusionTable(forward, edges, quoted_, request_.kT, overCycles_, request_.energyUnit));
    results.quotedErrors.push_back({diffusionFileName, "diffusion", "SE_diffusion",
                                    overCycles_ ? "clusters of whole pulling cycles" : "traversals of a bin"});
    FrictionOverRange f;
    f.friction = rangeFriction(quoted_);
    if (!forward.bins.empty()) {
        f.rangeStart = forward.bins.front().start;
        f.rangeEnd = edges.at(forward.bins.size());
        f.binWidth = std::fabs(forward.bins.front().width);
    }
    f.kT = request_.kT;
    f.energyUnit = request_.energyUnit;
    f.errorsOverCycles = overCycles_;
    f.clusters = results.cycles ? results.cycles->overCycles.clusters : 0;
    results.friction = f;
    range_ = f;
    results.tables.push_back(rangeFrictionTable(range_));
}

ResultTable diffusionTable(const BinSet& forward, const RangeEdges& edges, const std::vector<BinFriction>& quoted,
                           double kT, bool overCycles, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = diffusionFileName;
    t.columns = {{"x_i", u.length},      {"kT", u.energy},        {"diffusion", u.diffusion},
                 {"SE_diffusion", u.diffusion}, {"D_low", u.diffusion}, {"D_high", u.diffusion},
                 {"resolved", u.count},  {"x_end", u.length},     {"errorOverCycles", u.count}};
    t.rows = forward.bins.size();
    t.makeRow = [&forward, edges, &quoted, kT, overCycles](std::size_t i, TableRow& row) {
        const BinFriction& b = quoted[i];
        const DiffusionInterval d = diffusionInterval(kT, b.friction, b.seFriction);
        row.real(forward.bins[i].start)
            .real(kT)
            .real(d.diffusion)
            .real(diffusionStandardError(kT, b.friction, b.seFriction))
            .real(d.low)
            .real(d.high)
            .flag(d.resolved)
            .real(edges.endOf(i))
            .flag(overCycles);
    };
    return t;
}

ResultTable rangeFrictionTable(const FrictionOverRange& range) {
    const Units u(range.energyUnit);
    ResultTable t;
    t.file = rangeFrictionFileName;
    t.columns = {{"x_start", u.length},
                 {"x_end", u.length},
                 {"kT", u.energy},
                 {"friction", u.friction},
                 {"SE_friction", u.friction},
                 {"diffusion", u.diffusion},
                 {"SE_diffusion", u.diffusion},
                 {"D_low", u.diffusion},
                 {"D_high", u.diffusion},
                 {"resolved", u.count},
                 {"binsAveraged", u.count},
                 {"bins", u.count},
                 {"binsResolved", u.count},
                 {"binsMoreDataWouldResolve", u.count},
                 {"binsNearZero", u.count},
                 {"binsWithoutError", u.count},
                 {"moreData", u.count},
                 {"meanSpeed", u.speed},
                 {"errorOverCycles", u.count},
                 {"clusters", u.count}};
    t.rows = 1;
    t.makeRow = [&range](std::size_t, TableRow& row) {
        const RangeFriction& f = range.friction;
        const DiffusionInterval d = diffusionInterval(range.kT, f.friction, f.seFriction);
        const auto count = [](std::size_t n) { return static_cast<std::int64_t>(n); };
        row.real(range.rangeStart)
            .real(range.rangeEnd)
            .real(range.kT)
            .real(f.friction)
            .real(f.seFriction)
            .real(d.diffusion)
            .real(diffusionStandardError(range.kT, f.friction, f.seFriction))
            .real(d.low)
            .real(d.high)
            .flag(d.resolved)
            .count(count(f.averaged))
            .count(count(f.bins))
            .count(count(f.resolved))
            .count(count(f.unresolvedWithError - f.nearZero))
            .count(count(f.nearZero))
            .count(count(f.withoutError))
            .real(f.moreData)
            .real(f.meanSpeed)
            .flag(range.errorsOverCycles)
            .count(count(range.clusters));
    };
    return t;
}

}  // namespace pulldist
