// The estimators of the last pass, in the order they finish: a later one
// may read what an earlier one published (the friction reads the cycles'
// errors, the one-way estimates whether the cycles' bootstrap named the
// seed). Adding an estimator is one line here.
#pragma once

#include <memory>
#include <vector>

#include "statistics/estimator.h"

namespace pulldist {

struct EstimatorEntry {
    // The memory it will take for a request, counted in the run's budget
    // before stage 1.
    std::vector<MemoryShare> (*memory)(const EstimatorRequest& request);
    // The estimator itself, over the bins of `forward`, made before the last pass.
    std::unique_ptr<Estimator> (*make)(const EstimatorRequest& request, const BinSet& forward);
};

const std::vector<EstimatorEntry>& lastPassEstimators();

}  // namespace pulldist
