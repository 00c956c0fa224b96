// What a conversion found worth telling, as values. The readers, the joining
// of inputs, the step writer and the conversion hand these back instead of
// printing them; one report (convertReport.h) turns them into the lines users
// read, with the program's prefixes and its number text. A finding names what
// it is about (a file, a pair of files, a run) and keeps its numbers and
// words under names, so that a test asks for them rather than for English.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pullconvert {

enum class FindingKind {
    // How an input was read (told once for inputs read alike).
    lambdaFromReference,  // numbers: coordinate
    lambdaOfConstraint,   // words: mdp
    lambdaRecovered,      // numbers: k, angle; words: springFrom ("--spring" or the .mdp), prefix
    lambdaFromSchedule,   // numbers: init, rate, angle; words: mdp, prefix
    pullfByName,          // words: pullf
    tableSeparators,      // numbers: count
    colvarSource,         // numbers: fromWork, ownUnit; words: bias, arg
    torsionWorkTaken,     // numbers: count, line, from, to, columnWork, forceWork; words: field
    amberWorkColumn,      //
    amberCvForce,         // numbers: cvs, cv
    namdLambda,           // numbers: lambda0, velocity, x, y, z, spring
    columnsWork,          // words: column
    totalWork,            // numbers: coordinate; series: the other moving coordinates
    // What was merged and joined in a run.
    runMerges,  // numbers: joins, merged, superseded
    // The lines of a run.
    runRecords,   // numbers: records, lines, meanFs
    pullSummary,  // numbers: lambdaFirst, lambdaLast, finalForce, and with xi: xiLow, xiHigh, extension
    // Warnings about an input.
    cutShort,              //
    lambdaOffLine,         // numbers: rate, spread, allowed, k, angle; words: springFrom, prefix, rateFrom ("mdp" or "fit")
    rateAgainstMdp,        // numbers: fitted, rate, spread, allowed, angle; words: prefix, mdp
    amberForcesAgainstColumn,  // numbers: forceWork, columnWork
    namdSpringOffLine,     // numbers: line, off, allowed
    otherCoordinatesMove,  // numbers: coordinate; series: the other moving coordinates; words: option
    // Warnings about the lines of a run.
    unevenSpacing,            // numbers: shortestFs, longestFs
    stillLines,               // numbers: count, firstLine
    standingStill,            // numbers: leading, trailing
    forcesAgainstWorkColumn,  // numbers: forceWork, columnWork
    xiDidNotFollow,           // numbers: xiTravel, lambdaTravel
    // The whole conversion.
    linesWritten,         // numbers: lines; words: output
    fileUnits,            // words: coordinate, energy
    oneWay,               // numbers: upwards, start, end
    differentIntervals,   // series: the time between records of each run, fs
    timeStep,             // numbers: fs, assumedPs
    pulldistCommand,      // numbers: start, end, fs, lines, and where known: spring, temperature
};

enum class Severity { report, note, warning };

Severity severityOf(FindingKind kind);
// Whether a finding tells how an input was read, which the report gives once
// for all inputs read the same way.
bool isInputNote(FindingKind kind);

struct Finding {
    FindingKind kind;
    std::string subject;  // the file, pair of files or run it names; "" for the whole conversion
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> words;
    std::vector<double> series;

    // The named number or word; std::out_of_range when the finding has none.
    double number(const std::string& name) const { return numbers.at(name); }
    const std::string& word(const std::string& name) const { return words.at(name); }
    bool has(const std::string& name) const { return numbers.count(name) > 0 || words.count(name) > 0; }
};

using Findings = std::vector<Finding>;

// The findings of `kind` among `findings`, in their order.
Findings ofKind(const Findings& findings, FindingKind kind);

}  // namespace pullconvert
