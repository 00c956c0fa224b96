// The run as a straight sequence of stages over the two bin sets: range
// finding, the middle stages (count, find the peaks, narrow), the last stage
// (count, with the estimators of the last pass following every counted line;
// peaks, work moments, every result file, put in place together).
#pragma once

#include <string>
#include <vector>

#include "parameters/runParameters.h"
#include "parameters/runRequest.h"
#include "report/findings.h"

namespace pulldist {

// What a finished run found beyond its files and its findings: the lines of
// results that end a run given a temperature, on standard output: the
// friction and D over the range of a run back and forth, or the free energy
// over the range of one-way pulls.
struct RunOutcome {
    std::vector<std::string> resultLines;
};

// Reads the trajectory once per stage and puts the result files in place
// when all of them are complete; what it finds goes to `findings` as it
// finds it. Every failure is a UserError, and then no result file of the run
// is in place.
RunOutcome runStages(const RunParameters& parameters, const RunSettings& settings, FindingSink& findings);

}  // namespace pulldist
