#include "run/memoryBudget.h"

#include <algorithm>

#include "common/userError.h"
#include "statistics/estimators.h"

namespace pulldist {

std::vector<MemoryShare> memoryShares(const RunParameters& parameters, const EstimatorRequest& request) {
    std::vector<MemoryShare> shares{
        {"the bin sets and their histograms",
         memoryNeeded(parameters.positionBins, parameters.velocityBins, parameters.workBins)}};
    for (const EstimatorEntry& e : lastPassEstimators()) {
        for (MemoryShare& share : e.memory(request)) shares.push_back(std::move(share));
    }
    return shares;
}

void checkMemoryBudget(const RunParameters& parameters, const EstimatorRequest& request) {
    std::vector<MemoryShare> shares = memoryShares(parameters, request);
    double needed = 0;
    for (const MemoryShare& s : shares) needed += s.bytes;
    const auto available = memoryAvailable();
    if (needed <= available.first) return;
    // The largest shares first: what to ask less of.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const MemoryShare& a, const MemoryShare& b) { return a.bytes > b.bytes; });
    std::string parts;
    for (const MemoryShare& s : shares) {
        if (s.bytes < 0.01 * needed) continue;
        parts += (parts.empty() ? "" : ", ") + s.what + " " + gigabytes(s.bytes);
    }
    throw UserError("the run needs " + gigabytes(needed) + " of memory, more than the " +
                    gigabytes(available.first) + " of " + available.second + ": " + parts +
                    "; ask for fewer position bins or resamples (--bootstrap N)");
}

}  // namespace pulldist
