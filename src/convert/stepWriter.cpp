#include "stepWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "convertError.h"
#include "textLines.h"

namespace pullconvert {

namespace {

// 15 significant digits: every decimal number of up to 15 digits survives
// the trip through a double and back unchanged, so the engines' numbers
// (6 digits from GROMACS's %g, a few more from PLUMED's formats, 15 from
// Colvars) keep every digit they had, and the one-unit rounding error of
// the unit conversion stays below the last digit written.
constexpr int significantDigits = 15;

char* appendNumber(char* at, char* end, double v) {
    return std::to_chars(at, end, v, std::chars_format::general, significantDigits).ptr;
}

std::string lines(const JoinedRuns& runs, const Record& a, const Record& b) {
    return runs.placeOf(a.line) + (b.line != a.line ? " and line " + std::to_string(b.line) : "") + ": ";
}

Finding finding(FindingKind kind, const std::string& name, std::map<std::string, double> numbers) {
    return Finding{kind, name, std::move(numbers), {}, {}};
}

double count(long long n) {
    return static_cast<double>(n);
}

void finishRun(RunSummary& s, const Record& first, const Record& last, const RunInfo& info, const TimeUnit& unit) {
    if (s.records < 2) throw InputError(info.name() + ": only one record, so no step between two records to convert");
    s.meanFs = (last.time - first.time) * unit.fs / static_cast<double>(s.lines);
    if (!std::isfinite(s.meanFs)) {
        throw InputError(info.name() + ": the time from the first record to the last is not a finite number of fs");
    }
}

}  // namespace

// The force of the line from a to b, in FR.txt's units.
void StepWriter::writeLine(const Record& a, const Record& b, RunSummary& s, const JoinedRuns& runs) {
    const double fs = (b.time - a.time) * runs.timeUnit().fs;
    if (!std::isfinite(fs) || !(fs > 0)) {
        throw InputError(lines(runs, a, b) + "the time between these records, " + shortNumber(fs) +
                         " fs, is not a finite number above 0");
    }
    s.shortestFs = s.lines == 0 ? fs : std::min(s.shortestFs, fs);
    s.longestFs = std::max(s.longestFs, fs);
    const double x1 = a.position * units_.positionFactor;
    const double x2 = b.position * units_.positionFactor;
    const bool works = std::isfinite(a.work) && std::isfinite(b.work);
    const bool forces = std::isfinite(a.force) && std::isfinite(b.force);
    double force = 0;
    if (works && x1 != x2) {
        force = (b.work - a.work) / units_.energyDivisor / (x2 - x1);
    } else if (works && b.work != a.work) {
        throw InputError(lines(runs, a, b) + "lambda does not move between these records, but the work changes by " +
                         shortNumber(b.work - a.work) +
                         " (the spring constant changes at a fixed centre): a line of FR.txt cannot hold that work, "
                         "which is (x2 - x1) F; convert only the part of the run in which the centre moves");
    } else if (forces) {
        force = 0.5 * (a.force + b.force) / units_.forceDivisor;
    } else if (!works) {
        throw InputError(lines(runs, a, b) + "neither a force nor a work is known for the step between these records");
    }
    if (works && forces && !units_.workOfAllCoordinates) {
        s.bothWorks = true;
        s.forceWork += 0.5 * (a.force + b.force) * (b.position - a.position);
        s.columnWork += b.work - a.work;
        s.grossWork += std::fabs(b.work - a.work);
    }
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(force)) {
        throw InputError(lines(runs, a, b) + "the step between these records is not finite in FR.txt (x1 = " +
                         shortNumber(x1) + ", x2 = " + shortNumber(x2) + ", F = " + shortNumber(force) +
                         "): a number there is too large");
    }
    if (x1 == x2) {
        if (s.still++ == 0) s.firstStillLine = s.lines + 1;
        if (!moved_) {
            ++s.leadingStill;
        } else if (stillSinceMove_++ == 0) {
            stillStart_ = s.lines + 1;
        }
    } else {
        if (stillSinceMove_ > 0) {
            s.longestInnerStill = std::max(s.longestInnerStill, stillSinceMove_);
            if (s.firstInnerStillLine == 0) s.firstInnerStillLine = stillStart_;
        }
        stillSinceMove_ = 0;
        moved_ = true;
    }
    s.travel += std::fabs(x2 - x1);
    s.finalForce = force;
    if (x2 > x1) ++s.forward;
    if (x2 < x1) ++s.backward;
    char line[128];
    char* at = appendNumber(line, line + sizeof line, x1);
    *at++ = ' ';
    at = appendNumber(at, line + sizeof line, x2);
    *at++ = ' ';
    at = appendNumber(at, line + sizeof line, force);
    static const char zeros[] = " 0 0 0\n";
    std::memcpy(at, zeros, sizeof zeros - 1);
    at += sizeof zeros - 1;
    if (std::fwrite(line, 1, static_cast<std::size_t>(at - line), out_) != static_cast<std::size_t>(at - line)) {
        throw InputError("cannot write " + outName_ + ": " + std::strerror(errno));
    }
    ++s.lines;
}

// What a record tells of lambda, xi, the force and the spring, in FR.txt's units.
void StepWriter::follow(const Record& r, RunSummary& s) {
    const double lambda = r.position * units_.positionFactor;
    if (s.records == 0) {
        s.lambdaFirst = s.lambdaLow = s.lambdaHigh = lambda;
        moved_ = springSeen_ = springVaries_ = false;
        stillSinceMove_ = 0;
    }
    s.lambdaLast = lambda;
    s.lambdaLow = std::min(s.lambdaLow, lambda);
    s.lambdaHigh = std::max(s.lambdaHigh, lambda);
    if (std::isfinite(r.value)) {
        const double xi = r.value * units_.positionFactor;
        if (!s.haveXi) s.xiLow = s.xiHigh = xi;
        s.haveXi = true;
        s.xiLow = std::min(s.xiLow, xi);
        s.xiHigh = std::max(s.xiHigh, xi);
        if (std::fabs(lambda - xi) > std::fabs(s.extension)) s.extension = lambda - xi;
    }
    if (std::isfinite(r.force)) s.finalForce = r.force / units_.forceDivisor;
    if (std::isfinite(r.spring)) {
        const double k = r.spring / units_.springDivisor;
        springVaries_ = springVaries_ || (springSeen_ && k != s.spring);
        s.spring = k;
        springSeen_ = true;
    } else {
        springVaries_ = true;
    }
}

void StepWriter::finish(RunSummary& s) const {
    if (!moved_) {
        s.leadingStill = 0;  // lambda never moves: every line is told of as one without motion
    } else {
        s.trailingStill = stillSinceMove_;
    }
    if (springVaries_ || !springSeen_) s.spring = notGiven;
}

std::vector<RunSummary> StepWriter::convert(JoinedRuns& runs) {
    std::vector<RunSummary> done;
    RunSummary s;
    Record first{}, previous{}, current{};
    bool newRun = false, any = false;
    while (runs.next(current, newRun)) {
        if (newRun) {
            if (any) {
                finishRun(s, first, previous, runs.runs()[done.size()], runs.timeUnit());
                finish(s);
                done.push_back(s);
            }
            s = RunSummary{};
            first = current;
        } else {
            writeLine(previous, current, s, runs);
        }
        follow(current, s);
        any = true;
        previous = current;
        ++s.records;
    }
    if (!any) throw InputError("no records to convert");
    finishRun(s, first, previous, runs.runs()[done.size()], runs.timeUnit());
    finish(s);
    done.push_back(s);
    return done;
}

Findings reportOf(const RunSummary& s, const std::string& name, const Units& units) {
    Finding summary = finding(FindingKind::pullSummary, name,
                              {{"lambdaFirst", s.lambdaFirst}, {"lambdaLast", s.lambdaLast}, {"finalForce", s.finalForce}});
    if (s.haveXi) summary.numbers.insert({{"xiLow", s.xiLow}, {"xiHigh", s.xiHigh}, {"extension", s.extension}});
    summary.words = {{"coordinate", units.coordinate}, {"energy", units.energy}};
    return {finding(FindingKind::runRecords, name,
                    {{"records", count(s.records)}, {"lines", count(s.lines)}, {"meanFs", s.meanFs}}),
            summary};
}

Findings findingsOf(const RunSummary& s, const std::string& name, const Units& units) {
    Findings found;
    if (!sameInterval(s.shortestFs, s.longestFs)) {
        found.push_back(finding(FindingKind::unevenSpacing, name, {{"shortestFs", s.shortestFs}, {"longestFs", s.longestFs}}));
    }
    // A stretch without motion at the start or the end of the run that is
    // longer than any between moving lines is the schedule holding the
    // centre; shorter ones are told of with the others, as lines whose
    // lambda was printed with too few digits to show its motion.
    const bool holdAtStart = s.leadingStill >= 2 && s.leadingStill > s.longestInnerStill;
    const bool holdAtEnd = s.trailingStill >= 2 && s.trailingStill > s.longestInnerStill;
    const long long held = (holdAtStart ? s.leadingStill : 0) + (holdAtEnd ? s.trailingStill : 0);
    if (s.still > held) {
        const long long first = holdAtStart ? (s.firstInnerStillLine > 0 ? s.firstInnerStillLine
                                                                         : s.lines - s.trailingStill + 1)
                                            : s.firstStillLine;
        found.push_back(finding(FindingKind::stillLines, name, {{"count", count(s.still - held)}, {"firstLine", count(first)}}));
    }
    if (held > 0) {
        found.push_back(finding(FindingKind::standingStill, name,
                                {{"leading", count(holdAtStart ? s.leadingStill : 0)},
                                 {"trailing", count(holdAtEnd ? s.trailingStill : 0)}}));
    }
    if (s.bothWorks && std::fabs(s.forceWork - s.columnWork) > 0.01 * s.grossWork) {
        found.push_back(finding(FindingKind::forcesAgainstWorkColumn, name,
                                {{"forceWork", s.forceWork}, {"columnWork", s.columnWork}}));
    }
    const double lambdaTravel = s.lambdaHigh - s.lambdaLow;
    if (s.haveXi && lambdaTravel > 0 && s.xiHigh - s.xiLow < 0.1 * lambdaTravel) {
        Finding f = finding(FindingKind::xiDidNotFollow, name, {{"xiTravel", s.xiHigh - s.xiLow}, {"lambdaTravel", lambdaTravel}});
        f.words = {{"coordinate", units.coordinate}, {"energy", units.energy}};
        found.push_back(f);
    }
    return found;
}

bool sameInterval(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::fabs(a);
}

std::string lineNumberText(double v) {
    char text[32];
    char* end = appendNumber(text, text + sizeof text, v);
    return std::string(text, end);
}

}  // namespace pullconvert
