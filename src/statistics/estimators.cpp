#include "statistics/estimators.h"

#include "statistics/cycleEstimator.h"
#include "statistics/frictionEstimator.h"
#include "statistics/nextRunEstimator.h"
#include "statistics/oneWayEstimator.h"
#include "statistics/pulledCoordinateEstimator.h"

namespace pulldist {

namespace {

template <class Module>
std::unique_ptr<Estimator> made(const EstimatorRequest& request, const BinSet&) {
    return std::make_unique<Module>(request);
}

template <class Module>
std::unique_ptr<Estimator> madeOver(const EstimatorRequest& request, const BinSet& forward) {
    return std::make_unique<Module>(request, forward);
}

}  // namespace

const std::vector<EstimatorEntry>& lastPassEstimators() {
    static const std::vector<EstimatorEntry> list = {
        {CycleEstimator::memory, made<CycleEstimator>},
        {OneWayEstimator::memory, madeOver<OneWayEstimator>},
        {FrictionEstimator::memory, made<FrictionEstimator>},
        {PulledCoordinateEstimator::memory, madeOver<PulledCoordinateEstimator>},
        {NextRunEstimator::memory, made<NextRunEstimator>},
    };
    return list;
}

}  // namespace pulldist
