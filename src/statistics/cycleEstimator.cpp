#include "statistics/cycleEstimator.h"

#include <limits>
#include <memory>
#include <string>

#include "statistics/clusterBootstrap.h"
#include "statistics/frictionVerdict.h"
#include "statistics/pmfErrors.h"
#include "statistics/resampling.h"
#include "statistics/runningPmf.h"
#include "report/resultPaths.h"
#include "report/tableUnits.h"

namespace pulldist {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The interval and the standard error of a statistic from its resampled values.
void spreadCells(TableRow& row, const std::vector<double>& values) {
    const PercentileInterval interval = percentileInterval(values, 0.95);
    row.real(interval.low).real(interval.high).real(spreadOf(values));
}

void convergenceFindings(const CycleStatistics& cycles, const CycleSums& sums, const BinSet& forward,
                         const EstimatorRequest& request, EstimatorResults& results) {
    const HalvesCompared h = compareWithSecondHalf(cycles.convergence, convergenceTail, fewestClustersPerHalf);
    const PartCompared* part = h.differing();
    if (!part) return;
    // The cycles the part holds: whole clusters of the block length, the
    // last cluster excepted, which no first half holds.
    HalvesDiffer d;
    d.quarter = part == &h.firstQuarter;
    d.x = RangeEdges(forward, request.rangeEnd).at(part->edge);
    d.size = part->size;
    d.limit = part->limit;
    d.clusters = h.secondHalfClusters;
    d.cyclesLeftOut = static_cast<std::int64_t>(part->clusters) * sums.cyclesPerCluster();
    d.inputs = request.inputs.size();
    d.convergenceFile = ResultPath{inWorkDirectory(pmfConvergenceFileName)};
    // What --skip-cycles auto leaves out, or would.
    d.autoJudged = request.equilibration.judged;
    d.autoSkip = request.equilibration.skip;
    d.skippedByAuto = request.skipCyclesAuto;
    results.judged.push_back(d);
}

// Inputs that gave no counted step: they are in no error between inputs.
void inputFindings(const CycleStatistics& cycles, const EstimatorRequest& request, EstimatorResults& results) {
    // One input is no replica of others, with or without counted steps.
    if (request.inputs.size() < 2) return;
    InputsWithoutSteps without;
    for (std::size_t f = 0; f < cycles.inputCounted.size() && f < request.inputs.size(); ++f) {
        if (!cycles.inputCounted[f]) without.inputs.push_back(request.inputs[f]);
    }
    if (without.inputs.empty()) return;
    without.counted = cycles.inputCounted.size() - without.inputs.size();
    without.fewest = fewestInputsForTheirError;
    without.statisticsFile = ResultPath{inWorkDirectory(pmfErrorsFileName)};
    results.judged.push_back(without);
}

void bootstrapFindings(const CycleStatistics& cycles, const EstimatorRequest& request, EstimatorResults& results) {
    if (request.bootstrap == 0) return;
    const ClusterBootstrap& b = cycles.bootstrap;
    if (b.resamples == 0) {
        results.afterFiles.push_back(NoBootstrap{b.clusters, ResultPath{inWorkDirectory(pmfBootstrapFileName)}});
        return;
    }
    results.afterFiles.push_back(BootstrapDrawn{b.resamples, b.clusters, cycles.cyclesPerCluster, request.seed});
}

}  // namespace

std::vector<MemoryShare> CycleEstimator::memory(const EstimatorRequest& request) {
    const double bins = static_cast<double>(request.bins);
    const double cells = (static_cast<double>(clusterLimitFor(request.bins)) + static_cast<double>(request.inputs.size())) *
                         2 * bins * clusterCellBytes;
    const double spans = static_cast<double>(clusterLimitFor(request.bins)) * sizeof(CycleSums::InputSpan);
    std::vector<MemoryShare> shares{
        {"the sums of whole pulling cycles", cells + 2 * bins * sizeof(std::int64_t) + spans}};
    if (request.bootstrap > 0) {
        shares.push_back({"the resampled values of --bootstrap " + std::to_string(request.bootstrap),
                          bootstrapMemoryFor(request.bins, request.bootstrap)});
    }
    return shares;
}

CycleEstimator::CycleEstimator(const EstimatorRequest& request)
    : request_(request), sums_(request.bins, request.inputs.size()) {}

void CycleEstimator::finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) {
    statistics_ = cycleStatisticsOf(sums_, forward, reverse, request_.bootstrap, request_.seed, request_.threads);
    quoted_ = quotedFrictionProfile(statistics_);
    results.cycles = &statistics_;
    results.cycleSums = &sums_;
    const char* unit = request_.energyUnit;
    const RangeEdges edges(forward, request_.rangeEnd);
    results.tables.push_back(pmfErrorsTable(forward, reverse, edges, statistics_, quoted_, unit));
    results.tables.push_back(pmfByInputTable(edges, statistics_, unit));
    results.tables.push_back(pmfConvergenceTable(edges, statistics_, request_, unit));
    const bool bootstrap = statistics_.bootstrap.resamples > 0;
    if (bootstrap) results.tables.push_back(pmfBootstrapTable(forward, edges, statistics_, request_.kT, unit));
    if (bootstrap && request_.bootstrapProfiles) {
        results.tables.push_back(pmfBootstrapProfilesTable(edges, statistics_, unit));
    }
    results.optionalFiles.push_back({pmfBootstrapFileName, "--bootstrap", bootstrap});
    results.optionalFiles.push_back(
        {pmfBootstrapProfilesFileName, "--bootstrap-profiles", bootstrap && request_.bootstrapProfiles});
    results.cycleResamples = statistics_.bootstrap.resamples;
    // The PMF and the friction quote the error over whole cycles from
    // fewestClustersToQuote clusters on, else the one over traversals.
    const bool overCycles = statistics_.quotable();
    results.quotedErrors.push_back({pmfErrorsFileName, "PMF_wMean", overCycles ? "SE_PMF_cycles" : "SE_PMF_traversals",
                                    overCycles ? "clusters of whole pulling cycles" : "traversals of a bin"});
    results.quotedErrors.push_back({pmfErrorsFileName, "friction", overCycles ? "SE_friction_cycles" : "SE_friction",
                                    overCycles ? "clusters of whole pulling cycles" : "traversals of a bin"});
    if (bootstrap) {
        results.quotedErrors.push_back({pmfBootstrapFileName, "PMF_wMean", "SE_PMF_bootstrap",
                                        "a bootstrap of clusters of whole pulling cycles"});
    }
    inputFindings(statistics_, request_, results);
    convergenceFindings(statistics_, sums_, forward, request_, results);
    if (sums_.zeroLengthLines() > 0) {
        results.judged.push_back(ZeroLengthLinesContinue{InputsNamed{request_.inputs}, sums_.zeroLengthLines()});
    }
    bootstrapFindings(statistics_, request_, results);
}

ResultTable pmfErrorsTable(const BinSet& forward, const BinSet& reverse, const RangeEdges& edges,
                           const CycleStatistics& cycles, const std::vector<BinFriction>& quoted,
                           const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfErrorsFileName;
    t.columns = {{"x_i", u.length},
                 {"PMF_wMean", u.energy},
                 {"SE_PMF_steps", u.energy},
                 {"SE_PMF_traversals", u.energy},
                 {"stepsForward", u.count},
                 {"stepsReverse", u.count},
                 {"traversalsForward", u.count},
                 {"traversalsReverse", u.count},
                 {"SE_wMeanForward_traversals", u.energy},
                 {"SE_wMeanReverse_traversals", u.energy},
                 {"dissipatedWork", u.energy},
                 {"SE_dissipatedWork", u.energy},
                 {"meanSpeed", u.speed},
                 {"friction", u.friction},
                 {"SE_friction", u.friction},
                 {"frictionResolved", u.count},
                 {"bothDirections", u.count},
                 {"fewerThan10Traversals", u.count},
                 {"x_end", u.length},
                 {"PMF_wMean_end", u.energy},
                 {"SE_PMF_steps_end", u.energy},
                 {"SE_PMF_traversals_end", u.energy},
                 {"SE_PMF_cycles", u.energy},
                 {"cycles", u.count},
                 {"clusters", u.count},
                 {"cyclesPerCluster", u.count},
                 {"SE_dissipatedWork_cycles", u.energy},
                 {"SE_friction_cycles", u.friction},
                 {"SE_PMF_inputs", u.energy},
                 {"SE_PMF_cycles_end", u.energy},
                 {"SE_PMF_inputs_end", u.energy},
                 {"friction_low", u.friction},
                 {"friction_high", u.friction},
                 {"inputsInError", u.count}};
    t.rows = forward.bins.size();
    auto pmf = std::make_shared<RunningPmf>();
    t.makeRow = [&forward, &reverse, edges, &cycles, &quoted, pmf](std::size_t i, TableRow& row) {
        if (i == 0) *pmf = RunningPmf{};  // the sums start again with every writing of the table
        const PositionBin& F = forward.bins[i];
        const PositionBin& R = reverse.bins[i];
        const BinFriction& b = cycles.friction[i];
        const auto pmfCells = [&row](const RunningPmf& p) {
            row.real(p.mean()).real(p.errorOverSteps()).real(p.errorOverTraversals());
        };
        row.real(F.start);
        pmfCells(*pmf);
        row.count(F.workSums.count)
            .count(R.workSums.count)
            .count(F.traversalSums.traversals)
            .count(R.traversalSums.traversals)
            .real(b.seForward)
            .real(b.seReverse)
            .real(b.dissipatedWork)
            .real(b.seDissipatedWork)
            .real(b.speed)
            .real(b.friction)
            .real(b.seFriction)
            .flag(frictionResolved(quoted[i].friction, quoted[i].seFriction))
            .flag(hasBothDirections(F, R))
            .flag(hasFewTraversals(F, R))
            .real(edges.endOf(i));
        pmf->cross(F, R, b);
        pmfCells(*pmf);
        row.real(cycles.overCycles.pmf[i])
            .count(cycles.cyclesInBin[i])
            .count(static_cast<std::int64_t>(cycles.overCycles.clusters))
            .count(cycles.cyclesPerCluster)
            .real(cycles.overCycles.dissipatedWork[i])
            .real(cycles.frictionErrors[i])
            .real(cycles.overInputs.pmf[i])
            .real(cycles.overCycles.pmf[i + 1])
            .real(cycles.overInputs.pmf[i + 1]);
        // The 95 % interval of the friction with the error its verdict
        // quotes (the diffusion profile's), γ ± 1.96 SE.
        row.real(quoted[i].friction - normal95 * quoted[i].seFriction)
            .real(quoted[i].friction + normal95 * quoted[i].seFriction)
            .count(static_cast<std::int64_t>(cycles.overInputs.clusters));
    };
    return t;
}

ResultTable pmfByInputTable(const RangeEdges& edges, const CycleStatistics& cycles, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfByInputFileName;
    t.columns = {{"x", u.length}};
    for (std::size_t f = 0; f < cycles.inputPmfs.size(); ++f) {
        t.columns.push_back({"PMF_input" + std::to_string(f + 1), u.energy});
    }
    t.rows = edges.count();
    t.makeRow = [edges, &cycles](std::size_t i, TableRow& row) {
        row.real(edges.at(i));
        for (const std::vector<double>& pmf : cycles.inputPmfs) row.real(pmf[i]);
    };
    return t;
}

ResultTable pmfConvergenceTable(const RangeEdges& edges, const CycleStatistics& cycles,
                                const EstimatorRequest& request, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfConvergenceFileName;
    t.columns = {{"x", u.length}};
    for (const char* part : {"first25", "first50", "first75", "all", "secondHalf"}) {
        t.columns.push_back({std::string("PMF_") + part, u.energy});
        t.columns.push_back({std::string("SE_") + part, u.energy});
    }
    t.columns.push_back({"skippedCycles", u.count});
    t.columns.push_back({"autoSkipCycles", u.count});
    t.columns.push_back({"statisticalInefficiency", "cycles"});
    t.columns.push_back({"effectiveCycles", u.count});
    t.rows = edges.count();
    const std::int64_t skipped = request.skipCycles;
    const Equilibration found = request.equilibration;
    t.makeRow = [edges, &cycles, skipped, found](std::size_t i, TableRow& row) {
        const PmfConvergence& c = cycles.convergence;
        const PmfOfClusters* parts[] = {&c.quarters[0], &c.quarters[1], &c.quarters[2], &c.quarters[3],
                                        &c.secondHalf};
        row.real(edges.at(i));
        for (const PmfOfClusters* part : parts) row.real(part->pmf[i]).real(part->error[i]);
        row.count(skipped).count(found.skip).real(found.inefficiency).real(found.effectiveCycles);
    };
    return t;
}

ResultTable pmfBootstrapTable(const BinSet& forward, const RangeEdges& edges, const CycleStatistics& cycles, double kT,
                              const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfBootstrapFileName;
    t.columns = {{"x_i", u.length},
                 {"PMF_low", u.energy},
                 {"PMF_high", u.energy},
                 {"SE_PMF_bootstrap", u.energy},
                 {"dissipatedWork_low", u.energy},
                 {"dissipatedWork_high", u.energy},
                 {"SE_dissipatedWork_bootstrap", u.energy},
                 {"friction_low", u.friction},
                 {"friction_high", u.friction},
                 {"SE_friction_bootstrap", u.friction},
                 {"diffusion_low", u.diffusion},
                 {"diffusion_high", u.diffusion},
                 {"x_end", u.length},
                 {"PMF_end_low", u.energy},
                 {"PMF_end_high", u.energy},
                 {"SE_PMF_end_bootstrap", u.energy}};
    t.rows = forward.bins.size();
    t.makeRow = [&forward, edges, &cycles, kT](std::size_t i, TableRow& row) {
        const ClusterBootstrap& boot = cycles.bootstrap;
        const std::vector<double> work = boot.workOfBin(i);
        // The friction of each resample over the run's own mean speed and the
        // bin's width, as the friction's error is formed.
        const double pulledOver = cycles.friction[i].pulledOver;
        std::vector<double> friction(work.size());
        for (std::size_t b = 0; b < work.size(); ++b) friction[b] = work[b] / pulledOver;
        // D = kT / friction falls as the friction rises: its interval is that
        // of the friction turned over, open above where the friction's reaches 0.
        const PercentileInterval g = percentileInterval(friction, 0.95);
        const DiffusionBounds diffusion =
            kT > 0 ? diffusionBetween(kT, g.low, g.high) : DiffusionBounds{notANumber, notANumber};
        row.real(forward.bins[i].start);
        spreadCells(row, boot.pmfAtEdge(i));
        spreadCells(row, work);
        spreadCells(row, friction);
        row.real(diffusion.low).real(diffusion.high).real(edges.endOf(i));
        spreadCells(row, boot.pmfAtEdge(i + 1));
    };
    return t;
}

ResultTable pmfBootstrapProfilesTable(const RangeEdges& edges, const CycleStatistics& cycles, const char* energyUnit) {
    const Units u(energyUnit);
    const ClusterBootstrap& boot = cycles.bootstrap;
    ResultTable t;
    t.file = pmfBootstrapProfilesFileName;
    t.columns = {{"x", u.length}};
    for (std::size_t b = 0; b < boot.resamples; ++b) t.columns.push_back({"PMF_" + std::to_string(b + 1), u.energy});
    t.rows = edges.count();
    t.makeRow = [edges, &boot](std::size_t i, TableRow& row) {
        row.real(edges.at(i));
        for (std::size_t b = 0; b < boot.resamples; ++b) row.real(boot.pmf[b * (boot.bins + 1) + i]);
    };
    return t;
}

}  // namespace pulldist
