// The run as a straight sequence of stages over the two bin sets: range
// finding, the middle stages (count, find the peaks, narrow), the last stage
// (count, peaks, work moments, every result file).
#pragma once

#include <cstdio>
#include <string>

#include "parameters/runParameters.h"
#include "reading/trajectoryFile.h"

namespace pulldist {

// Where a run reads the trajectory and writes its stage texts and progress.
struct RunSettings {
    std::string trajectoryPath = trajectoryFileName;
    std::FILE* console = stdout;
};

struct RunOutcome {
    int unwrittenFiles = 0;  // result files that could not be written completely
};

// Reads the trajectory once per stage and writes the result files into the
// working directory.
RunOutcome runStages(const RunParameters& parameters, const RunSettings& settings = {});

}  // namespace pulldist
