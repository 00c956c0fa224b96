#include "statistics/frictionEstimator.h"

#include <cmath>
#include <limits>

#include "report/tableUnits.h"
#include "statistics/cycleStatistics.h"
#include "statistics/frictionVerdict.h"
#include "statistics/oneWayEstimates.h"

namespace pulldist {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The friction of one-way pulls as the friction over the range weighs it.
std::vector<BinFriction> asBinFrictions(const std::vector<OneWayBinFriction>& oneWay) {
    std::vector<BinFriction> bins;
    for (const OneWayBinFriction& b : oneWay) {
        BinFriction f{notANumber, notANumber, b.dissipatedWork, notANumber, b.speed, notANumber, b.friction,
                      b.seFriction};
        bins.push_back(f);
    }
    return bins;
}

}  // namespace

const char* frictionSourceName(FrictionSource source) {
    switch (source) {
        case FrictionSource::oneWayForward:
            return "oneWayForward";
        case FrictionSource::oneWayReverse:
            return "oneWayReverse";
        case FrictionSource::backAndForth:
            break;
    }
    return "backAndForth";
}

std::vector<MemoryShare> FrictionEstimator::memory(const EstimatorRequest& request) {
    return {{"the friction profile",
             static_cast<double>(request.bins) * (sizeof(BinFriction) + sizeof(DiffusionRow) +
                                                  sizeof(OneWayBinFriction))}};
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
    const OneWayResult* oneWay = results.oneWay;
    std::size_t sweepResamples = 0;
    std::int64_t pulls = 0;
    if (oneWay && (oneWay->onlyForward() || oneWay->onlyReverse())) {
        // One-way pulls cross no bin both ways: their friction is that of the
        // one-way estimates.
        const bool pulledForward = oneWay->onlyForward();
        source_ = pulledForward ? FrictionSource::oneWayForward : FrictionSource::oneWayReverse;
        const std::vector<OneWayBinFriction> profile =
            oneWayFrictionProfile(pulledForward ? oneWay->forward : oneWay->reverse, pulledForward,
                                  pulledForward ? forward : reverse, request_.kT, oneWay->resamples);
        rows_ = diffusionRowsOf(profile, request_.kT);
        quoted_ = asBinFrictions(profile);
        overCycles_ = false;
        sweepResamples = oneWay->resamples;
        pulls = (pulledForward ? oneWay->forward : oneWay->reverse).sweeps;
    } else {
        rows_ = diffusionRowsOf(quoted_, request_.kT);
    }
    const RangeEdges edges(forward, request_.rangeEnd);
    results.tables.push_back(
        diffusionTable(forward, edges, rows_, request_.kT, overCycles_, source_, request_.energyUnit));
    results.quotedErrors.push_back({diffusionFileName, "diffusion", "SE_diffusion",
                                    source_ != FrictionSource::backAndForth ? "a bootstrap of whole one-way sweeps"
                                    : overCycles_                          ? "clusters of whole pulling cycles"
                                                                           : "traversals of a bin"});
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
    f.oneWay = source_ != FrictionSource::backAndForth;
    f.sweepResamples = sweepResamples;
    f.pulls = pulls;
    results.friction = f;
    range_ = f;
    results.tables.push_back(rangeFrictionTable(range_, source_));
}

std::vector<DiffusionRow> diffusionRowsOf(const std::vector<BinFriction>& quoted, double kT) {
    std::vector<DiffusionRow> rows;
    for (const BinFriction& b : quoted) {
        const DiffusionInterval d = diffusionInterval(kT, b.friction, b.seFriction);
        rows.push_back(DiffusionRow{b.friction, b.seFriction, d.low, d.high, d.resolved});
    }
    return rows;
}

std::vector<DiffusionRow> diffusionRowsOf(const std::vector<OneWayBinFriction>& oneWay, double kT) {
    std::vector<DiffusionRow> rows;
    for (const OneWayBinFriction& b : oneWay) {
        const DiffusionBounds d = diffusionBetween(kT, b.frictionLow, b.frictionHigh);
        rows.push_back(DiffusionRow{b.friction, b.seFriction, d.low, d.high, frictionResolved(b.friction, b.seFriction)});
    }
    return rows;
}

ResultTable diffusionTable(const BinSet& forward, const RangeEdges& edges, const std::vector<DiffusionRow>& rows,
                           double kT, bool overCycles, FrictionSource source, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = diffusionFileName;
    t.columns = {{"x_i", u.length},      {"kT", u.energy},        {"diffusion", u.diffusion},
                 {"SE_diffusion", u.diffusion}, {"D_low", u.diffusion}, {"D_high", u.diffusion},
                 {"resolved", u.count},  {"x_end", u.length},     {"errorOverCycles", u.count},
                 {"kind", "backAndForth, oneWayForward or oneWayReverse"}};
    t.rows = forward.bins.size();
    const char* kind = frictionSourceName(source);
    t.makeRow = [&forward, edges, &rows, kT, overCycles, kind](std::size_t i, TableRow& row) {
        const DiffusionRow& d = rows[i];
        row.real(forward.bins[i].start)
            .real(kT)
            .real(kT / d.friction)
            .real(diffusionStandardError(kT, d.friction, d.seFriction))
            .real(d.low)
            .real(d.high)
            .flag(d.resolved)
            .real(edges.endOf(i))
            .flag(overCycles)
            .word(kind);
    };
    return t;
}

ResultTable rangeFrictionTable(const FrictionOverRange& range, FrictionSource source) {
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
                 {"clusters", u.count},
                 {"kind", "backAndForth, oneWayForward or oneWayReverse"}};
    t.rows = 1;
    const char* kind = frictionSourceName(source);
    t.makeRow = [&range, kind](std::size_t, TableRow& row) {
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
            .count(count(range.clusters))
            .word(kind);
    };
    return t;
}

}  // namespace pulldist
