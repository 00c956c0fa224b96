// The plan for the next run (--target-error E, statistics/nextRun.h), as the
// last estimator: it reads the errors the cycles quote for a run back and
// forth, or the one-way estimates of one-way pulls, and publishes the plan
// for the line that ends the run and for the run record.
#pragma once

#include <vector>

#include "statistics/estimator.h"

namespace pulldist {

class NextRunEstimator final : public Estimator {
public:
    explicit NextRunEstimator(const EstimatorRequest& request) : request_(request) {}

    static std::vector<MemoryShare> memory(const EstimatorRequest&) { return {}; }

    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
};

}  // namespace pulldist
