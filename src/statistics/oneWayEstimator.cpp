#include "statistics/oneWayEstimator.h"

#include <cmath>
#include <optional>

#include "report/resultPaths.h"
#include "report/tableUnits.h"
#include "statistics/rangeEdges.h"
#include "statistics/cycleStatistics.h"

namespace pulldist {

namespace {

struct Side {
    const OneWayDirection& counts;
    bool forward;
};

// The first edge past the direction's own first edge, in the order its
// sweeps pass them, where `fails` holds for a row with sweeps; or nullptr.
template <class Test>
const OneWayEstimate* firstFailing(const Side& side, Test fails) {
    const std::vector<OneWayEstimate>& rows = side.counts.rows;
    const std::size_t n = rows.size();
    for (std::size_t k = 1; k < n; ++k) {
        const OneWayEstimate& row = rows[side.forward ? k : n - 1 - k];
        if (row.sweeps > 0 && fails(row)) return &row;
    }
    return nullptr;
}

void whereUnreliable(const Side& side, bool fewPullsSaid, const ResultPath& file, std::vector<Finding>& findings) {
    // The spread of the works makes the exponential average unreliable where
    // it leaves fewer than fewestEffectivePulls, and fewer than half the
    // pulls, to carry it: a few pulls of like works carry it all. Where the
    // pulls are so few that the run said so once, it is not said again from
    // the first edge on.
    const auto fewCarry = [](const OneWayEstimate& r) {
        return r.effectivePulls < fewestEffectivePulls && r.effectivePulls < static_cast<double>(r.sweeps) / 2;
    };
    const OneWayEstimate* row = fewPullsSaid ? nullptr : firstFailing(side, fewCarry);
    if (row) {
        findings.push_back(
            ExponentialUnreliable{side.forward, row->x, row->effectivePulls, fewestEffectivePulls, row->sweeps, file});
    }
    // Where the works are Gaussian both estimates hold and agree within the
    // error of their difference; where they are not, or too few for the
    // exponential average, they part. The exponential average's error is
    // floored at what Gaussian works of its spread give, so that few pulls
    // widen the difference's error instead of setting the test off.
    const auto disagree = [](const OneWayEstimate& r) {
        return std::fabs(r.pmfCumulant - r.pmfExponential) > estimatesDisagreeBeyond * r.seDifference;
    };
    if (const OneWayEstimate* row = firstFailing(side, disagree)) {
        findings.push_back(CumulantUnreliable{side.forward, row->x, row->pmfCumulant, row->pmfExponential,
                                              row->seDifference, estimatesDisagreeBeyond, file});
    }
}

// The largest SD of the works over the edges, in kT.
double largestSpread(const OneWayDirection& d, double kT) {
    double largest = 0;
    for (const OneWayEstimate& row : d.rows) {
        if (row.sweeps >= 2 && row.sdWork / kT > largest) largest = row.sdWork / kT;
    }
    return largest;
}

// Works that agree to within this many kT are the same pull written
// n times, as far as their printed digits tell.
constexpr double alikeWithin = 1e-6;

// The last edge a sweep of the direction reached, in the order they pass them.
const OneWayEstimate* lastReached(const Side& side) {
    const std::vector<OneWayEstimate>& rows = side.counts.rows;
    const OneWayEstimate* last = nullptr;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const OneWayEstimate& row = rows[side.forward ? k : rows.size() - 1 - k];
        if (row.sweeps > 0) last = &row;
    }
    return last;
}

// What the pulls of a one-way log give at the end of the range, and what so
// few or so alike pulls can give at all; then where the estimates stop being
// reliable.
void whatThePullsGive(const Side& side, const EstimatorRequest& request, const ResultPath& file,
                      std::vector<Finding>& findings) {
    const std::vector<OneWayEstimate>& rows = side.counts.rows;
    const OneWayEstimate& end = side.forward ? rows.back() : rows.front();
    const OneWayEstimate* last = lastReached(side);
    if (end.sweeps == 0 && last) {
        findings.push_back(
            EndNotReached{side.forward, end.x, last->x, side.counts.farthest, side.counts.sweeps, file});
    }
    if (side.counts.sweeps == 1 && last) {
        findings.push_back(OnePull{side.forward, last->x, last->meanWork, file});
        return;
    }
    if (!(request.kT > 0)) return;
    const double spread = largestSpread(side.counts, request.kT);
    if (spread < alikeWithin) {
        findings.push_back(PullsAgree{side.forward, side.counts.sweeps, spread, file});
        return;
    }
    const bool few = static_cast<double>(side.counts.sweeps) < fewestEffectivePulls;
    if (few) findings.push_back(FewPulls{side.forward, side.counts.sweeps, fewestEffectivePulls, file});
    whereUnreliable(side, few, file, findings);
}

void whatOneWayDataSupport(const Side& side, const EstimatorRequest& request, std::vector<Finding>& findings) {
    const ResultPath oneWayFile{inWorkDirectory(pmfOneWayFileName)};
    const double firstEdge =
        side.counts.rows.empty() ? 0 : (side.forward ? side.counts.rows.front() : side.counts.rows.back()).x;
    OneWayPulls pulls;
    pulls.inputs = InputsNamed{request.inputs};
    pulls.forward = side.forward;
    pulls.estimates = side.counts.sweeps == 0 ? OneWayPulls::Estimates::noSweepFromFirstEdge
                      : !(request.kT > 0)     ? OneWayPulls::Estimates::needTemperature
                                              : OneWayPulls::Estimates::inFile;
    pulls.firstEdge = firstEdge;
    pulls.summaryFile = ResultPath{inWorkDirectory(pmfSummaryFileName)};
    pulls.oneWayFile = oneWayFile;
    // Where the estimates are in their file, the line that ends the run says
    // so with the free energy over the range; the rest needs a word here.
    if (pulls.estimates != OneWayPulls::Estimates::inFile) findings.push_back(pulls);
    if (side.counts.startedInside > 0) {
        findings.push_back(SweepsStartInside{side.forward, side.counts.startedInside, firstEdge, oneWayFile});
    }
    if (side.counts.sweeps > 0) whatThePullsGive(side, request, oneWayFile, findings);
}

// One-way pulls of one direction given a temperature: the estimates at the
// last edge a pull reached.
std::optional<OneWayOverRange> overTheRange(const OneWayResult& oneWay, const EstimatorRequest& request) {
    if (!(request.kT > 0) || !(oneWay.onlyForward() || oneWay.onlyReverse())) return std::nullopt;
    const Side side{oneWay.onlyForward() ? oneWay.forward : oneWay.reverse, oneWay.onlyForward()};
    const OneWayEstimate* last = lastReached(side);
    if (side.counts.sweeps == 0 || !last) return std::nullopt;
    const std::vector<OneWayEstimate>& rows = side.counts.rows;
    OneWayOverRange r;
    r.forward = side.forward;
    r.pulls = side.counts.sweeps;
    r.from = (side.forward ? rows.front() : rows.back()).x;
    r.to = last->x;
    r.exponential = last->pmfExponential;
    r.seExponential = last->sePmfExponential;
    r.cumulant = last->pmfCumulant;
    r.seCumulant = last->sePmfCumulant;
    r.energyUnit = request.energyUnit;
    return r;
}

}  // namespace

OneWayResampling oneWayResampling(const EstimatorRequest& request) {
    OneWayResampling r;
    if (!(request.kT > 0)) return r;
    r.seed = request.bootstrap > 0 || request.seedGiven ? request.seed : oneWaySeed;
    if (request.bootstrap > 0) {
        // Whether they fit is the run's memory budget's to judge.
        r.resamples = request.bootstrap;
        return r;
    }
    const double perResample = (static_cast<double>(request.bins) + 1) * oneWayBytesPerResampleAndEdge;
    const double fitting = std::floor(oneWayResampleBudget / perResample);
    r.resamples = fitting >= defaultOneWayResamples ? defaultOneWayResamples : static_cast<std::size_t>(fitting);
    r.reduced = r.resamples < static_cast<std::size_t>(defaultOneWayResamples);
    if (r.resamples < 2) r.resamples = 0;
    return r;
}

std::vector<MemoryShare> OneWayEstimator::memory(const EstimatorRequest& request) {
    const OneWayResampling r = oneWayResampling(request);
    const std::size_t edges = request.bins + 1;
    return {{"the resamples of the one-way estimates (" + std::to_string(r.resamples) + " each way)",
             2 * OneWayWorks::resampleBytes(edges, r.resamples) + static_cast<double>(r.resamples) * sizeof(double)},
            {"the batches of sweeps that the one-way resamples take in",
             2 * OneWayWorks::batchBytes(edges, r.resamples) +
                 static_cast<double>(edges) * sizeof(std::pair<std::size_t, double>)},
            {"the pull under way of the table of the pulls", PullTable::bytesFor(edges)},
            {"the resampled variances of one-way pulls, for their friction",
             static_cast<double>(edges) * static_cast<double>(r.resamples) * sizeof(double)}};
}

OneWayEstimator::OneWayEstimator(const EstimatorRequest& request, const BinSet& forward)
    : request_(request),
      resampling_(oneWayResampling(request)),
      sweeps_(forward, request.kT, resampling_.resamples, resampling_.seed, request.threads > 1, request.rangeEnd),
      pulls_(request.bins + 1) {
    sweeps_.followedBy(&pulls_);
}

void OneWayEstimator::finish(const BinSet& forward, const BinSet&, EstimatorResults& results) {
    result_ = sweeps_.result();
    result_.startedInRange = request_.oneWayInRange;
    results.oneWay = &result_;
    results.tables.push_back(pmfOneWayTable(result_, request_.energyUnit));
    // The table of the pulls, unless more pulls at more edges than it keeps.
    if (pulls_.tooLarge()) {
        results.judged.push_back(PullTableTooLarge{pulls_.pulls(), request_.bins + 1, PullTable::mostWorks,
                                                   ResultPath{inWorkDirectory(pullWorksFileName)},
                                                   ResultPath{inWorkDirectory(pmfOneWayFileName)}});
    } else {
        results.tables.push_back(pulls_.table(RangeEdges(forward, request_.rangeEnd).all(), request_.energyUnit));
    }
    results.optionalFiles.push_back({pullWorksFileName, "fewer pulls at fewer edges", !pulls_.tooLarge()});
    results.oneWayResamples = resampling_.resamples;
    results.oneWaySeed = resampling_.seed;
    for (const char* estimate : {"PMF_cumulant", "PMF_exponential"}) {
        results.quotedErrors.push_back({pmfOneWayFileName, estimate, std::string("SE_") + estimate,
                                        "a Poisson bootstrap of whole sweeps"});
    }
    results.oneWayOverRange = overTheRange(result_, request_);
    const bool seedSaid = results.cycles && request_.bootstrap > 0 && results.cycles->bootstrap.resamples > 0;
    for (Finding& f : oneWayFindings(result_, resampling_, request_, seedSaid)) results.afterFiles.push_back(f);
}

std::vector<Finding> oneWayFindings(const OneWayResult& oneWay, const OneWayResampling& resampling,
                                    const EstimatorRequest& request, bool seedSaid) {
    std::vector<Finding> findings;
    if (oneWay.onlyForward()) whatOneWayDataSupport(Side{oneWay.forward, true}, request, findings);
    if (oneWay.onlyReverse()) whatOneWayDataSupport(Side{oneWay.reverse, false}, request, findings);

    const bool estimates = (oneWay.forward.sweeps > 0 || oneWay.reverse.sweeps > 0) && request.kT > 0;
    if (!estimates) return findings;
    const ResultPath oneWayFile{inWorkDirectory(pmfOneWayFileName)};
    if (request.bootstrap > 0 && !request.seedGiven && !seedSaid) {
        findings.push_back(OneWaySeed{resampling.resamples, resampling.seed, oneWayFile});
    }
    if (resampling.reduced) {
        findings.push_back(OneWayResamplesReduced{resampling.resamples,
                                                  static_cast<std::size_t>(defaultOneWayResamples),
                                                  oneWayResampleBudget, oneWayFile});
    }
    return findings;
}

ResultTable pmfOneWayTable(const OneWayResult& oneWay, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfOneWayFileName;
    t.columns = {{"x_i", u.length},          {"direction", "forward or reverse"},
                 {"sweeps", u.count},        {"meanWork", u.energy},
                 {"SD_work", u.energy},      {"PMF_cumulant", u.energy},
                 {"SE_PMF_cumulant", u.energy}, {"PMF_exponential", u.energy},
                 {"SE_PMF_exponential", u.energy}, {"effectivePulls", u.count},
                 {"fewerThan10EffectivePulls", u.count}};
    const std::size_t forwardRows = oneWay.forward.sweeps > 0 ? oneWay.forward.rows.size() : 0;
    const std::size_t reverseRows = oneWay.reverse.sweeps > 0 ? oneWay.reverse.rows.size() : 0;
    t.rows = forwardRows + reverseRows;
    t.makeRow = [&oneWay, forwardRows](std::size_t i, TableRow& row) {
        const bool forward = i < forwardRows;
        const OneWayEstimate& e = forward ? oneWay.forward.rows[i] : oneWay.reverse.rows[i - forwardRows];
        row.real(e.x)
            .word(forward ? "forward" : "reverse")
            .count(e.sweeps)
            .real(e.meanWork)
            .real(e.sdWork)
            .real(e.pmfCumulant)
            .real(e.sePmfCumulant)
            .real(e.pmfExponential)
            .real(e.sePmfExponential)
            .real(e.effectivePulls)
            .flag(e.effectivePulls < fewestEffectivePulls);
    };
    return t;
}

}  // namespace pulldist
