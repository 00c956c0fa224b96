// Records into FR.txt lines. Each consecutive pair of records i, i+1 of one
// run becomes one line: x1 = lambda_i, x2 = lambda_i+1, xx1 = xx2 = FF = 0
// and the force F such that pulldist's work F (x2 - x1) is the work done on
// lambda between the records: the work the engine integrated, W_i+1 - W_i,
// where it writes one (F = dW / dlambda), otherwise the trapezoid rule
// F = (f_i + f_i+1)/2 of the forces on lambda. A line never joins two runs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "records.h"
#include "restarts.h"

namespace pullconvert {

// What the lines of one run were like, in FR.txt's units; its name and its
// readers' findings are its RunInfo's.
struct RunSummary {
    long long records = 0, lines = 0;
    long long still = 0;                               // lines with x1 = x2
    long long firstStillLine = 0;                      // the first of them, counted from 1 in this run
    // Of those, the lines before the first line that moves and after the
    // last one, and the longest stretch of them between moving lines.
    long long leadingStill = 0, trailingStill = 0, longestInnerStill = 0;
    long long firstInnerStillLine = 0;
    long long forward = 0, backward = 0;               // lines with x2 > x1, x2 < x1
    double meanFs = 0, shortestFs = 0, longestFs = 0;  // time between records
    // Where both are written: the work from the forces and from the work
    // column, and the gross work sum |dW| they are compared against.
    double forceWork = 0, columnWork = 0, grossWork = 0;
    bool bothWorks = false;
    // lambda at the first and the last record and its extremes; the summed
    // length of the lines.
    double lambdaFirst = 0, lambdaLast = 0, lambdaLow = 0, lambdaHigh = 0, travel = 0;
    // The pulled coordinate xi where the engine gives it: its extremes and
    // lambda - xi where it is largest in size.
    bool haveXi = false;
    double xiLow = 0, xiHigh = 0, extension = 0;
    double finalForce = 0;  // on lambda at the last record, or of the last line where only the work is known
    // The spring constant where every record of the run gives the same one, else NaN.
    double spring = notGiven;
};

// What the lines of a run say to the user. reportOf: their count and what
// lambda, xi and the force did; findingsOf: uneven spacing, lines that do not
// move, the forces against the work column, a coordinate that did not follow
// the spring. `name` is the run's name; `units` name lambda and the energy.
Findings reportOf(const RunSummary& s, const std::string& name, const Units& units);
Findings findingsOf(const RunSummary& s, const std::string& name, const Units& units);

// Whether two times between records are the one time step pulldist takes
// for them: equal to a millionth of the first.
bool sameInterval(double a, double b);

// A number as the lines of FR.txt print it (15 significant digits), so that a
// range told to the user is the one the file holds.
std::string lineNumberText(double v);

class StepWriter {
public:
    StepWriter(std::FILE* out, std::string outName, const Units& units)
        : out_(out), outName_(std::move(outName)), units_(units) {}
    // Writes the lines of every run; a run with fewer than two records is an
    // InputError, and so is a line with a number that is not finite.
    std::vector<RunSummary> convert(JoinedRuns& runs);

private:
    void writeLine(const Record& a, const Record& b, RunSummary& s, const JoinedRuns& runs);
    void follow(const Record& r, RunSummary& s);
    void finish(RunSummary& s) const;
    long long stillSinceMove_ = 0, stillStart_ = 0;
    bool moved_ = false, springSeen_ = false, springVaries_ = false;
    std::FILE* out_;
    std::string outName_;
    Units units_;
};

}  // namespace pullconvert
