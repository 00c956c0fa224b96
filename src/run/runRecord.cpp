#include "run/runRecord.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "common/version.h"
#include "report/resultPaths.h"
#include "report/tableUnits.h"
#include "results/binFileNames.h"
#include "results/pmfSummary.h"
#include "statistics/cycleStatistics.h"

namespace pulldist {

namespace {

using Json = nlohmann::ordered_json;

Json columnsOf(const std::vector<TableColumn>& columns) {
    Json list = Json::array();
    for (const TableColumn& c : columns) list.push_back({{"name", c.name}, {"unit", c.unit}});
    return list;
}

// The files whose layout the program has always had: a velocity and a work
// distribution per bin, and the summary.
std::vector<TableColumn> velocityColumns(const Units& u) {
    return {{"vForward", u.speed},      {"wForward", u.energy}, {"vForwardCount", u.count},
            {"vReverse", u.speed},      {"wReverse", u.energy}, {"vReverseCount", u.count}};
}
std::vector<TableColumn> workColumns(const Units& u) {
    return {{"wForward", u.energy}, {"wForwardCount", u.count}, {"wReverse", u.energy}, {"wReverseCount", u.count}};
}
std::vector<TableColumn> summaryColumns(const Units& u) {
    return {{"x_i", u.length},          {"PMF_wMean", u.energy},  {"PMF_wMode", u.energy},
            {"wForwardMean", u.energy}, {"SDwForward", u.energy}, {"wForwardSkewness", u.count},
            {"wReverseMean", u.energy}, {"SDwReverse", u.energy}, {"wReverseSkewness", u.count}};
}

// A modification time as UTC in ISO 8601, to the nanosecond.
std::string isoTime(std::int64_t seconds, std::int64_t nanoseconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%09" PRId64 "Z", nanoseconds);
    return text;
}

std::string hexOf(std::uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

Json inputsOf(const RunRecordSources& s) {
    Json list = Json::array();
    for (std::size_t i = 0; i < s.inputs.size(); ++i) {
        const FileIdentity& f = s.inputs[i];
        list.push_back({{"path", s.settings.trajectoryPaths[i]},
                        {"size", f.size},
                        {"modified", isoTime(f.modifiedSeconds, f.modifiedNanoseconds)},
                        {"device", f.device},
                        {"inode", f.inode},
                        {"identity", hexOf(f.sample)}});
    }
    return list;
}

Json answersOf(const RunParameters& p) {
    return {{"rangeStart", p.rangeStart},     {"rangeEnd", p.rangeEnd},     {"positionBins", p.positionBins},
            {"timeStepFs", p.timeStepFs},     {"workBins", p.workBins},     {"velocityBins", p.velocityBins},
            {"stages", p.stages},             {"fractions", p.fractions}};
}

Json optionsOf(const RunSettings& s) {
    return {{"inputs", s.trajectoryPaths},
            {"output", s.resultRoot},
            {"temperature", s.temperature ? Json(*s.temperature) : Json(nullptr)},
            {"energyUnit", s.energyUnit},
            {"bootstrap", s.bootstrap},
            {"seed", s.seedGiven ? Json(s.seed) : Json(nullptr)},
            {"bootstrapProfiles", s.bootstrapProfiles},
            {"skipCycles", s.skipCyclesAuto ? Json("auto") : Json(s.skipCycles)},
            {"spring", s.spring > 0 ? Json(s.spring) : Json(nullptr)},
            {"targetError", s.targetError > 0 ? Json(s.targetError) : Json(nullptr)},
            {"extrapolateSpeed", s.extrapolateSpeed},
            {"threads", s.threads},
            {"vectorReader", s.vectorReader}};
}

Json binsOf(const BinSet& forward, const RunParameters& p) {
    if (forward.bins.empty()) return nullptr;
    return {{"start", forward.bins.front().start},
            {"width", forward.bins.front().width},
            {"end", p.rangeEnd},
            {"lastEdgeComputed", edgeOf(forward, forward.bins.size())},
            {"count", forward.bins.size()}};
}

// Every file of the run by its path and its layout; the layouts (columns
// with their units) once each, since a run writes two distribution files
// per bin of the same layout.
Json layoutsOf(const RunRecordSources& s, const Units& u) {
    Json layouts = Json::object();
    layouts["velocity distribution"] = columnsOf(velocityColumns(u));
    layouts["work distribution"] = columnsOf(workColumns(u));
    layouts[pmfSummaryFileName] = columnsOf(summaryColumns(u));
    for (const ResultTable& t : s.finished.tables) layouts[t.file] = columnsOf(t.columns);
    return layouts;
}

Json filesOf(const RunRecordSources& s) {
    Json files = Json::array();
    // A distribution file by its bin too: its name rounds the bounds to six
    // digits, which may not tell narrow bins apart.
    const std::vector<std::string> names = binFileNames(s.forward);
    for (const char* directory : {velocityDirectory, workDirectory}) {
        const char* layout = directory == velocityDirectory ? "velocity distribution" : "work distribution";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const PositionBin& b = s.forward.bins[i];
            files.push_back({{"path", std::string(directory) + "/" + names[i]},
                             {"layout", layout},
                             {"bin", i},
                             {"start", b.start},
                             {"end", b.end}});
        }
    }
    files.push_back({{"path", inWorkDirectory(pmfSummaryFileName)}, {"layout", pmfSummaryFileName}});
    for (const ResultTable& t : s.finished.tables) {
        files.push_back({{"path", inWorkDirectory(t.file)}, {"layout", t.file}});
    }
    return files;
}

Json quotedErrorsOf(const EstimatorResults& finished) {
    Json list = Json::array();
    for (const QuotedError& q : finished.quotedErrors) {
        list.push_back({{"file", inWorkDirectory(q.file)}, {"column", q.column}, {"error", q.error}, {"over", q.over}});
    }
    return list;
}

Json cyclesOf(const EstimatorResults& finished) {
    if (!finished.cycles) return nullptr;
    const CycleStatistics& c = *finished.cycles;
    return {{"count", c.overCycles.clusters}, {"cyclesPerCluster", c.cyclesPerCluster}};
}

// The initial cycles left out, and what the rule of --skip-cycles auto found
// (NaN, written as null, where it could not judge).
Json equilibrationOf(const RunRecordSources& s) {
    const Equilibration& e = s.equilibration;
    return {{"skippedCycles", s.skippedCycles},
            {"auto", s.settings.skipCyclesAuto},
            {"judged", e.judged},
            {"autoSkipCycles", e.skip},
            {"statisticalInefficiency", e.inefficiency},
            {"effectiveCycles", e.effectiveCycles},
            {"wholeCycles", e.wholeCycles},
            {"cyclesPerValue", e.cyclesPerValue}};
}

Json nextRunOf(const EstimatorResults& finished) {
    if (!finished.nextRun) return nullptr;
    const NextRun& p = *finished.nextRun;
    if (p.kind == NextRun::Kind::none) return {{"kind", "none"}, {"targetError", p.target}};
    const bool cycles = p.kind == NextRun::Kind::backAndForth;
    return {{"kind", cycles ? "backAndForth" : p.forward ? "oneWayForward" : "oneWayReverse"},
            {"targetError", p.target},
            {"largestError", p.largestError},
            {"atX", p.atX},
            {cycles ? "cycles" : "pulls", p.units},
            {"speed", p.speed},
            {"dissipationPerBinKT", p.dissipationPerBin},
            {cycles ? "plannedCycles" : "plannedPulls", p.plannedUnits},
            {"plannedSpeed", p.plannedSpeed},
            {"plannedDissipationPerBinKT", p.plannedDissipationPerBin},
            {"toleratedPerBinKT", p.toleratedPerBin},
            {"cumulantToleratedPerBinKT", p.cumulantToleratedPerBin},
            {"exponentialPulls", cycles ? Json(nullptr) : Json(p.exponentialPulls)}};
}

}  // namespace

std::string runRecordText(const RunRecordSources& s) {
    const Units u(s.settings.energyUnit);
    Json record;
    record["format"] = "pulldist-run-record";
    record["formatVersion"] = runRecordFormatVersion;
    record["program"] = "pulldist";
    record["version"] = pulldistVersion;
    record["arguments"] = s.settings.arguments;
    record["answers"] = answersOf(s.answers);
    record["options"] = optionsOf(s.settings);
    record["inputs"] = inputsOf(s);
    record["temperature"] = s.settings.temperature ? Json(*s.settings.temperature) : Json(nullptr);
    record["kT"] = s.settings.kT > 0 ? Json(s.settings.kT) : Json(nullptr);
    record["energyUnit"] = u.energy;
    record["coordinateUnit"] = u.length;
    record["bins"] = binsOf(s.forward, s.answers);
    // The seed of the resamples when any were drawn from it (the one-way
    // resamples of a run without --bootstrap or --seed have their own).
    const bool seeded = s.settings.seedGiven || s.settings.bootstrap > 0;
    record["seed"] = seeded ? Json(s.settings.seed) : Json(nullptr);
    record["seedGiven"] = s.settings.seedGiven;
    record["resamples"] = {{"cycleBootstrap", s.finished.cycleResamples},
                           {"oneWay", s.finished.oneWayResamples},
                           {"oneWaySeed", s.finished.oneWaySeed}};
    record["clusters"] = cyclesOf(s.finished);
    record["errorsQuoted"] = quotedErrorsOf(s.finished);
    record["equilibration"] = equilibrationOf(s);
    record["nextRun"] = nextRunOf(s.finished);
    record["layouts"] = layoutsOf(s, u);
    record["files"] = filesOf(s);
    // NaN and infinities, which JSON has no text for, are written as null;
    // bytes of a path or an argument that are no UTF-8 (a name in Latin-1)
    // as U+FFFD, since JSON text is UTF-8.
    return record.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace pulldist
