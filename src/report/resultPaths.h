// The two result directories of a run, below its result root, and the path
// of a file of the work directory as findings and tables name it.
#pragma once

#include <string>

namespace pulldist {

constexpr const char* velocityDirectory = "velocity_distributions";
constexpr const char* workDirectory = "work_distributions";

// The summary: per bin the PMF estimates and the work statistics of both
// directions (results/pmfSummary.h).
constexpr const char* pmfSummaryFileName = "workPeaksAndAverages.txt";

// The run record: how the folder's results were made (run/runRecord.h).
constexpr const char* runRecordName = "run.json";

// "work_distributions/NAME": the path of a file of the work directory
// relative to the result root.
inline std::string inWorkDirectory(const std::string& name) {
    return std::string(workDirectory) + "/" + name;
}

}  // namespace pulldist
