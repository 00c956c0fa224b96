// Records into FR.txt lines. Each consecutive pair of records i, i+1 of one
// input becomes one line: x1 = lambda_i, x2 = lambda_i+1, F = (f_i + f_i+1)/2
// (the trapezoid rule for the work f dlambda), xx1 = xx2 = FF = 0, so that
// pulldist's coordinate is lambda and its work F (x2 - x1). A pair is never
// made across two inputs.
#pragma once

#include <cstdio>
#include <string>

#include "records.h"

namespace pullconvert {

struct Units {
    double positionFactor;  // engine length unit to Å
    double forceDivisor;    // engine energy per length to kcal/mol/Å
    double timeToFs;        // engine time unit to fs
};

// nm, kJ/mol and ps to Å, kcal/mol and fs.
constexpr Units engineUnits{10.0, 41.84, 1000.0};
// The numbers kept as they are; times still taken as ps for the report.
constexpr Units nativeUnits{1.0, 1.0, 1000.0};

struct InputSummary {
    std::string name;
    long long records = 0, lines = 0;
    long long still = 0;                               // lines with x1 = x2
    long long firstStillLine = 0;                      // the first of them, counted from 1 in this input
    double meanFs = 0, shortestFs = 0, longestFs = 0;  // time between records
};

class StepWriter {
public:
    StepWriter(std::FILE* out, std::string outName, const Units& units)
        : out_(out), outName_(std::move(outName)), units_(units) {}
    // Writes the lines of one input; an input with fewer than two records is
    // an InputError.
    InputSummary convert(RecordSource& source);

private:
    std::FILE* out_;
    std::string outName_;
    Units units_;
};

}  // namespace pullconvert
