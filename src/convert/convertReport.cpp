#include "convertReport.h"

#include <cstdint>
#include <cstdio>
#include <set>

#include "common/messageText.h"
#include "stepWriter.h"
#include "textLines.h"

namespace pullconvert {

namespace {

std::string fs(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g fs", v);
    return text;
}

std::string sixDigits(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string count(double v) {
    return std::to_string(static_cast<long long>(v));
}

// "1, 2 and 3".
std::string listOf(const std::vector<double>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == values.size() ? " and " : ", ") + count(values[i]);
    }
    return text;
}

// The coordinate a finding is about and the others it names: numbers (GROMACS,
// AMBER) or the names of PLUMED's arguments.
std::string chosen(const Finding& f) {
    return f.words.count("chosen") ? f.word("chosen") : count(f.number("coordinate"));
}

std::string othersOf(const Finding& f) {
    return f.words.count("others") ? f.word("others") : listOf(f.series);
}

// A count that a finding holds as a number, with its noun.
std::string countOf(double n, const char* one, const char* many) {
    return pulldist::countOf(static_cast<std::int64_t>(n), one, many);
}

std::string records(double n) {
    return countOf(n, "record", "records");
}

std::string rateUnit(const Finding& f) {
    return f.number("angle") != 0 ? " deg" : " nm";
}

// How lambda was recovered as x + f/k: the spring constant and where it came from.
std::string recoveredLambda(const Finding& f) {
    const std::string& from = f.word("springFrom");
    return "lambda = x + f/k with k = " + shortNumber(f.number("k")) + " " +
           (f.number("angle") != 0 ? "kJ/mol/rad^2 " : "kJ/mol/nm^2 ") +
           (from == "--spring" ? "given with --spring" : "from " + f.word("prefix") + "k in " + from);
}

std::string forceUnit(const Finding& f) {
    const std::string& c = f.word("coordinate");
    const std::string& e = f.word("energy");
    if (c == "Angstrom" || c == "nm" || c == "degrees" || c == "radians") {
        return " " + e + "/" + (c == "degrees" ? "degree" : c == "radians" ? "radian" : c);
    }
    return " (energy per unit of lambda)";
}

std::string lengthUnit(const Finding& f) {
    const std::string& c = f.word("coordinate");
    return c == "Angstrom" || c == "nm" || c == "degrees" || c == "radians" ? " " + c : "";
}

std::string temperatureText(const Finding& f) {
    return f.has("temperature") ? shortNumber(f.number("temperature")) : "T";
}

std::string describeMerges(const Finding& f) {
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    const double joins = f.number("joins"), merged = f.number("merged"), superseded = f.number("superseded");
    if (joins > 0) add(count(joins + 1) + " inputs joined, each continuing the one before");
    if (merged > 0) add(records(merged) + " written twice at a restart merged, the later one kept");
    if (superseded > 0) add(records(superseded) + " left out that a restart from an earlier checkpoint wrote again");
    return text;
}

std::string describePullSummary(const Finding& f) {
    const std::string unit = lengthUnit(f);
    std::string text = "lambda from " + shortNumber(f.number("lambdaFirst")) + " to " +
                       shortNumber(f.number("lambdaLast")) + unit;
    if (f.has("xiLow")) {
        text += ", xi between " + shortNumber(f.number("xiLow")) + " and " + shortNumber(f.number("xiHigh")) + unit +
                "; largest extension lambda - xi " + shortNumber(f.number("extension")) + unit;
    }
    return text + "; final force " + shortNumber(f.number("finalForce")) + forceUnit(f);
}

std::string describeOneWay(const Finding& f) {
    const bool up = f.number("upwards") != 0;
    return std::string("every step of FR.txt moves lambda ") +
           (up ? "upwards (forward only)" : "downwards (in one direction only)") +
           ": one-way pulls give pulldist's one-way PMF from their accumulated work (Jarzynski's equality), "
           "work_distributions/pmfOneWay.txt of pulldist --temperature " +
           temperatureText(f) + " --range " + lineNumberText(f.number("start")) + " " +
           lineNumberText(f.number("end")) +
           "; its PMF estimates from forward and reverse steps through the same bins need pulls back over the same "
           "range as well (a run from the end state with the rate reversed; see the manual's chapter on MD engines)";
}

std::string describeCommand(const Finding& f) {
    std::string text = "lambda runs from " + lineNumberText(f.number("start")) + " to " +
                       lineNumberText(f.number("end")) + lengthUnit(f) +
                       (f.number("runs") > 1 ? " in every run" : "") + "; for pulldist: --range " +
                       lineNumberText(f.number("start")) + " " + lineNumberText(f.number("end")) +
                       " --bins N --time-step " + sixDigits(f.number("fs")) + " --temperature " + temperatureText(f);
    if (f.has("spring")) text += " --spring " + shortNumber(f.number("spring"));
    text += ", with N at most " + count(f.number("maxBins")) + " for ten lines a bin";
    if (!f.has("temperature")) text += " and T the run's temperature in K";
    return text;
}

}  // namespace

std::string describe(const Finding& f) {
    switch (f.kind) {
        case FindingKind::lambdaFromReference:
            return "lambda from the column \"" + count(f.number("coordinate")) + " ref\"";
        case FindingKind::lambdaOfConstraint:
            return "lambda = x, the coordinate of a constraint pull (" + f.word("mdp") + ")";
        case FindingKind::lambdaRecovered:
            return recoveredLambda(f);
        case FindingKind::lambdaFromSchedule:
            return "lambda = " + shortNumber(f.number("init")) + " + " + shortNumber(f.number("rate")) +
                   rateUnit(f) + "/ps x t from " + f.word("prefix") + "init and " + f.word("prefix") + "rate in " +
                   f.word("mdp") + ", the force from the pullf alone";
        case FindingKind::pullfByName:
            return "paired by its name with " + f.word("pullf");
        case FindingKind::tableSeparators:
            return count(f.number("count")) +
                   " data-set separator(s) '&' inside the table, the rows after each continuing it";
        case FindingKind::colvarSource: {
            const std::string& bias = f.word("bias");
            const std::string& arg = f.word("arg");
            std::string text = f.number("fromWork") != 0
                                   ? "the work of each step from " + f.word("workField")
                                   : "the force on the centre as " + bias + "." + arg + "_kappa (centre - " + arg + ")";
            if (f.number("ownUnit") != 0) text += "; " + arg + " is kept in its own unit (give --length if it is a length in nm)";
            return text;
        }
        case FindingKind::torsionWorkTaken:
            return count(f.number("count")) + " step(s) in which the printed centre " + f.word("field") +
                   " jumps by a full turn (the first ends at line " + count(f.number("line")) + ", from " +
                   shortNumber(f.number("from")) + " to " + shortNumber(f.number("to")) +
                   ") take the work of the forces there (" + shortNumber(f.number("forceWork")) +
                   "), not the work column's change (" + shortNumber(f.number("columnWork")) +
                   "): PLUMED adds to the work column the jump of the centre as if it had moved across the domain";
        case FindingKind::amberWorkColumn:
            return "the work of each step from the work column";
        case FindingKind::amberCvForce:
            return count(f.number("cvs")) + " CVs; CV " + count(f.number("cv")) +
                   " taken, its force k (handle - CV) by the trapezoid rule (the work column is the sum over all CVs)";
        case FindingKind::namdLambda:
            return "lambda = " + shortNumber(f.number("lambda0")) + " + " + shortNumber(f.number("velocity")) +
                   " Angstrom/step x step along (" + shortNumber(f.number("x")) + ", " + shortNumber(f.number("y")) +
                   ", " + shortNumber(f.number("z")) + "), k = " + shortNumber(f.number("spring")) +
                   " kcal/mol/Angstrom^2";
        case FindingKind::columnsWork:
            return "the work of each step from the column \"" + f.word("column") + "\", F = dW/dlambda";
        case FindingKind::totalWork: {
            const std::string k = chosen(f), others = othersOf(f);
            if (others.empty()) {
                return "--work total: no other " + f.word("name") + " moves, so the lines carry the work done on " +
                       f.word("name") + " " + k + " alone";
            }
            return "the lines carry the work done on " + f.word("name") + "s " + k + " and " + others +
                   " together, along " + f.word("name") + " " + k + " (--work total)";
        }
        case FindingKind::runMerges:
            return describeMerges(f);
        case FindingKind::runRecords:
            return count(f.number("records")) + " records, " + count(f.number("lines")) + " lines, " +
                   fs(f.number("meanFs")) + " between records";
        case FindingKind::pullSummary:
            return describePullSummary(f);
        case FindingKind::cutShort:
            return "the last line has no line end (was the file cut short while it was written?)";
        case FindingKind::lambdaOffLine: {
            const std::string unit = rateUnit(f);
            const std::string rate = f.word("rateFrom") == "mdp"
                                         ? "the rate " + shortNumber(f.number("rate")) + unit + "/ps of " +
                                               f.word("prefix") + "rate"
                                         : "the fitted rate " + shortNumber(f.number("rate")) + unit + "/ps";
            return "lambda (" + recoveredLambda(f) + ") strays from a straight line in time at " + rate + " by " +
                   shortNumber(f.number("spread")) + unit + " (RMS), where the printed digits allow " +
                   shortNumber(f.number("allowed")) + unit + ": is the spring constant that of this run?";
        }
        case FindingKind::rateAgainstMdp: {
            const std::string unit = rateUnit(f);
            return "lambda moves on a straight line in time at the fitted rate " + shortNumber(f.number("fitted")) +
                   unit + "/ps, not at " + f.word("prefix") + "rate = " + shortNumber(f.number("rate")) + unit +
                   "/ps of " + f.word("mdp") + " (the spread about the .mdp's rate " +
                   shortNumber(f.number("spread")) + unit + " RMS, where the printed digits allow " +
                   shortNumber(f.number("allowed")) + unit + "): is that .mdp the one of this run?";
        }
        case FindingKind::amberForcesAgainstColumn:
            return "the forces k (handle - CV) of all CVs give a work of " + shortNumber(f.number("forceWork")) +
                   " kcal/mol, the work column " + shortNumber(f.number("columnWork")) +
                   " kcal/mol: more than 1 % apart (a periodic CV, or too few records to follow the forces?)";
        case FindingKind::namdSpringOffLine:
            return "line " + count(f.number("line")) + ": the spring's end found there, xi + F.n/k, lies " +
                   shortNumber(f.number("off")) + " Angstrom from lambda0 + v t, where the printed digits allow " +
                   shortNumber(f.number("allowed")) + ": are SMDk, SMDVel and SMDDir those of this run?";
        case FindingKind::otherCoordinatesMove: {
            const std::string& name = f.word("name");
            const std::string k = chosen(f), others = othersOf(f);
            const bool one = others.find(',') == std::string::npos && others.find(" and ") == std::string::npos;
            return name + (one ? " " : "s ") + others + (one ? " moves" : " move") +
                   " as well as " + name + " " + k + ", and the work done on the system is the sum of their works: "
                   "FR.txt holds the work on " + name + " " + k + " alone; --work total gives the whole work along " +
                   name + " " + k;
        }
        case FindingKind::unevenSpacing:
            return "the records are not evenly spaced in time (" + fs(f.number("shortestFs")) + " to " +
                   fs(f.number("longestFs")) +
                   " between records); pulldist takes one time step, so the velocities of the other lines are off";
        case FindingKind::stillLines:
            return count(f.number("count")) + " lines (the first is line " + count(f.number("firstLine")) +
                   " of this input) have x1 = x2: lambda did not change between the records, or was printed with too "
                   "few digits to show it; pulldist cannot tell the direction of such a line and counts it with "
                   "velocity 0, so write records less often or with more digits";
        case FindingKind::standingStill: {
            const double leading = f.number("leading"), trailing = f.number("trailing");
            std::string where;
            if (leading > 0) where = "the first " + countOf(leading, "line", "lines");
            if (trailing > 0) {
                where += (where.empty() ? "the last " : " and the last ") + countOf(trailing, "line", "lines");
            }
            return "the centre stands still over " + where +
                   " (x1 = x2: the schedule holds lambda before the pull starts or after it ends); a range from where "
                   "lambda starts moving to where it stops leaves them out";
        }
        case FindingKind::forcesAgainstWorkColumn:
            return "the forces on lambda give a work of " + sixDigits(f.number("forceWork")) + ", the work column " +
                   sixDigits(f.number("columnWork")) +
                   " (in the engine's energy unit), more than 1 % of the work along the pull apart (the spring "
                   "constant changing while the centre moves, or records too sparse to follow the force); the lines "
                   "take the work column";
        case FindingKind::xiDidNotFollow: {
            const std::string unit = lengthUnit(f);
            return "xi moved " + shortNumber(f.number("xiTravel")) + unit + " while lambda moved " +
                   shortNumber(f.number("lambdaTravel")) + unit +
                   ", less than a tenth of it: the coordinate did not follow the spring (groups held in place, the "
                   "wrong coordinate, a spring too soft), so the works are mostly those of stretching the spring, "
                   "k/2 (lambda - xi)^2, not of moving the system";
        }
        case FindingKind::linesWritten:
            return count(f.number("lines")) + " lines written to " + f.word("output");
        case FindingKind::fileUnits:
            return "lambda in FR.txt is in " + f.word("coordinate") + ", works in " + f.word("energy");
        case FindingKind::oneWay:
            return describeOneWay(f);
        case FindingKind::differentIntervals: {
            std::string intervals;
            for (double v : f.series) intervals += (intervals.empty() ? "" : ", ") + fs(v);
            return "the runs have different times between records (" + intervals +
                   "), but pulldist takes one time step for the whole file: convert them into separate files";
        }
        case FindingKind::timeStep:
            return "time step for pulldist: " + fs(f.number("fs")) + ", the time between records" +
                   (f.number("assumedPs") != 0 ? " (taking the time column in ps)" : "");
        case FindingKind::pulldistCommand:
            return describeCommand(f);
    }
    return "";
}

std::string reportLine(const Finding& f) {
    const Severity severity = severityOf(f.kind);
    const char* kind = severity == Severity::note ? "note: " : severity == Severity::warning ? "warning: " : "";
    return std::string("pulldist-convert: ") + kind + (f.subject.empty() ? "" : f.subject + ": ") + describe(f);
}

std::string reportText(const Findings& findings) {
    // How each input was read, once for all inputs read the same way: a note
    // is repeated only when what follows the file's name differs.
    std::set<std::pair<FindingKind, std::string>> said;
    std::string text;
    for (const Finding& f : findings) {
        if (isInputNote(f.kind) && !said.insert({f.kind, describe(f)}).second) continue;
        text += reportLine(f) + "\n";
    }
    return text;
}

void printReport(std::FILE* to, const Findings& findings) {
    std::fputs(reportText(findings).c_str(), to);
}

void printFailure(std::FILE* to, const std::string& message, const char* usage) {
    std::fprintf(to, "pulldist-convert: %s\n%s", message.c_str(), usage ? usage : "");
}

}  // namespace pullconvert
