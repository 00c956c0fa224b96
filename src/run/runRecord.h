// The run record, work_distributions/run.json: how a folder of results was
// made, for a reader who trusts a folder and a referee who reruns it to the
// byte. It holds the program and its version, the command line, the answers
// and every setting, the inputs with the identity the passes checked, the
// temperature, kT and the units, the bin edges as used, the seeds and
// resamples, the clusters of cycles, which error each estimate quotes, and
// every file of the run with its columns and their units. It is written with
// the results, all or nothing.
#pragma once

#include <string>
#include <vector>

#include "binning/positionBin.h"
#include "parameters/runParameters.h"
#include "parameters/runRequest.h"
#include "reading/trajectoryFile.h"
#include "statistics/estimator.h"

namespace pulldist {

constexpr int runRecordFormatVersion = 1;

struct RunRecordSources {
    const RunParameters& answers;
    const RunSettings& settings;
    const std::vector<FileIdentity>& inputs;  // as the first pass found them
    const BinSet& forward;
    const EstimatorResults& finished;
};

// The record as JSON text, ending in a line feed.
std::string runRecordText(const RunRecordSources& sources);

}  // namespace pulldist
