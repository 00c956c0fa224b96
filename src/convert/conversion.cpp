#include "conversion.h"

#include <algorithm>
#include <cmath>

#include "outputCheck.h"
#include "outputFile.h"
#include "readerChoice.h"
#include "restarts.h"
#include "stepWriter.h"

namespace pullconvert {

namespace {

void append(Findings& to, const Findings& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// What one run says: its lines, how its inputs were read, what was merged,
// what is wrong with its inputs and with its lines.
void addRun(Findings& found, const RunSummary& s, const RunInfo& info, const Units& units) {
    const std::string name = info.name();
    append(found, reportOf(s, name, units));
    for (const Finding& f : info.findings) {
        if (severityOf(f.kind) == Severity::note) found.push_back(f);
    }
    append(found, info.merges());
    for (const Finding& f : info.findings) {
        if (severityOf(f.kind) == Severity::warning) found.push_back(f);
    }
    append(found, findingsOf(s, name, units));
}

// The span of lambda for pulldist's range: for pulls that all go one way,
// from the latest start to the earliest end; otherwise the span every run
// covers. `common` is false where the runs share no span, and the range is
// then that of all of them.
struct Span {
    double start = 0, end = 0;
    bool common = true;
};

Span spanOf(const std::vector<RunSummary>& runs, bool up, bool down) {
    Span s;
    const RunSummary& first = runs.front();
    if (up || down) {
        s.start = first.lambdaFirst, s.end = first.lambdaLast;
        for (const RunSummary& r : runs) {
            s.start = up ? std::max(s.start, r.lambdaFirst) : std::min(s.start, r.lambdaFirst);
            s.end = up ? std::min(s.end, r.lambdaLast) : std::max(s.end, r.lambdaLast);
        }
        s.common = up ? s.start < s.end : s.start > s.end;
        if (!s.common) {
            s.start = first.lambdaFirst, s.end = first.lambdaLast;
            for (const RunSummary& r : runs) {
                s.start = up ? std::min(s.start, r.lambdaFirst) : std::max(s.start, r.lambdaFirst);
                s.end = up ? std::max(s.end, r.lambdaLast) : std::min(s.end, r.lambdaLast);
            }
        }
        return s;
    }
    s.start = first.lambdaLow, s.end = first.lambdaHigh;
    for (const RunSummary& r : runs) s.start = std::max(s.start, r.lambdaLow), s.end = std::min(s.end, r.lambdaHigh);
    s.common = s.start < s.end;
    if (!s.common) {
        for (const RunSummary& r : runs) s.start = std::min(s.start, r.lambdaLow), s.end = std::max(s.end, r.lambdaHigh);
    }
    return s;
}

// The one value every run gives, NaN where one gives none or they differ.
template <class Value>
double sharedValue(const std::vector<RunSummary>& summaries, const std::vector<RunInfo>& runs, Value value) {
    double shared = value(summaries.front(), runs.front());
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const double v = value(summaries[i], runs[i]);
        if (!(v == shared)) return notGiven;
    }
    return shared;
}

// What the whole FR.txt says: where it went, its units, the way its steps
// go, the time step and the pulldist command that analyses it.
void addWhole(Findings& found, const std::vector<RunSummary>& summaries, const std::vector<RunInfo>& runs,
              const Units& units, const std::string& outName, bool assumedPs) {
    long long lines = 0, forward = 0, backward = 0;
    double travel = 0;
    bool even = true;
    std::vector<double> intervals;
    for (const RunSummary& s : summaries) {
        lines += s.lines;
        forward += s.forward;
        backward += s.backward;
        travel += s.travel;
        even = even && sameInterval(summaries.front().meanFs, s.meanFs);
        intervals.push_back(s.meanFs);
    }
    const bool up = forward > 0 && backward == 0, down = backward > 0 && forward == 0;
    const Span span = spanOf(summaries, up, down);
    const double temperature =
        sharedValue(summaries, runs, [](const RunSummary&, const RunInfo& r) { return r.temperature; });
    const double spring = sharedValue(summaries, runs, [](const RunSummary& s, const RunInfo&) { return s.spring; });
    const std::map<std::string, std::string> unitWords{{"coordinate", units.coordinate}, {"energy", units.energy}};

    found.push_back({FindingKind::linesWritten, "", {{"lines", static_cast<double>(lines)}}, {{"output", outName}}, {}});
    found.push_back({FindingKind::fileUnits, "", {}, unitWords, {}});
    if (up || down) {
        Finding f{FindingKind::oneWay, "", {{"upwards", up ? 1.0 : 0.0}, {"start", span.start}, {"end", span.end}}, {}, {}};
        if (std::isfinite(temperature)) f.numbers["temperature"] = temperature;
        found.push_back(f);
    }
    if (!even) {
        found.push_back({FindingKind::differentIntervals, "", {}, {}, intervals});
        return;
    }
    found.push_back({FindingKind::timeStep, "", {{"fs", summaries.front().meanFs}, {"assumedPs", assumedPs ? 1.0 : 0.0}}, {}, {}});
    const double meanLength = lines > 0 ? travel / static_cast<double>(lines) : 0;
    const double bins = meanLength > 0 ? std::floor(std::fabs(span.end - span.start) / (10 * meanLength)) : 1;
    Finding command{FindingKind::pulldistCommand,
                    "",
                    {{"start", span.start},
                     {"end", span.end},
                     {"fs", summaries.front().meanFs},
                     {"runs", static_cast<double>(summaries.size())},
                     {"common", span.common ? 1.0 : 0.0},
                     {"maxBins", std::max(1.0, bins)}},
                    unitWords,
                    {}};
    if (std::isfinite(temperature)) command.numbers["temperature"] = temperature;
    if (std::isfinite(spring)) command.numbers["spring"] = spring;
    found.push_back(command);
}

}  // namespace

Findings convert(const Request& r) {
    checkOutputIsNoInput(r);
    JoinedRuns runs(readersOf(r));
    OutputFile out(r.output);
    runs.open();
    const std::string outName = out.isStandardOutput() ? "standard output" : out.path();
    StepWriter writer(out.stream(), outName, runs.units());
    const std::vector<RunSummary> summaries = writer.convert(runs);
    out.commit();

    Findings found;
    for (std::size_t i = 0; i < summaries.size(); ++i) addRun(found, summaries[i], runs.runs()[i], runs.units());
    const bool assumedPs = (r.engine == Engine::gromacs || r.engine == Engine::plumed) && r.nativeUnits;
    addWhole(found, summaries, runs.runs(), runs.units(), outName, assumedPs);
    return found;
}

}  // namespace pullconvert
