// One memory budget for a run, checked before stage 1: the bin sets with
// their histograms and every share that the estimators of the last pass
// declare (the cycle sums, the resamples of both bootstraps, the batches of
// one-way sweeps). A run that cannot fit is refused before it reads a line,
// naming what takes the memory, instead of reading every pass and then
// running out.
#pragma once

#include <vector>

#include "parameters/runParameters.h"
#include "statistics/estimator.h"

namespace pulldist {

// Every share of the run's memory, the bin sets first.
std::vector<MemoryShare> memoryShares(const RunParameters& parameters, const EstimatorRequest& request);

// A UserError when the shares together exceed what this process may use.
void checkMemoryBudget(const RunParameters& parameters, const EstimatorRequest& request);

}  // namespace pulldist
