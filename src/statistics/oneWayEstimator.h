// The estimator of one-way pulls: it follows the sweeps of the last pass
// (statistics/sweepWorks.h) and finishes into the one-way estimates of both
// directions at every bin edge, with their bootstrap errors over whole
// sweeps, and into what the run says of them: for a log whose steps go one
// way, that the summary's PMF is none and where the one-way PMF is, then from
// which x on each estimate is unreliable and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "statistics/estimator.h"
#include "statistics/sweepWorks.h"

namespace pulldist {

constexpr const char* pmfOneWayFileName = "pmfOneWay.txt";

// The seed of the one-way resamples of a run given neither --bootstrap nor
// --seed: fixed, so that such a run writes the same pmfOneWay.txt every time.
constexpr std::uint64_t oneWaySeed = 0;

// The memory the default number of resamples may take; beyond it (tens of
// thousands of bins) they are fewer, and the run says so.
constexpr double oneWayResampleBudget = 256.0 * 1024 * 1024;

// The effective number of pulls below which the exponential average is said
// to be unreliable; with fewer pulls than that in all, one statement says
// that every estimate rests on them instead. The cumulant estimate is said to
// be unreliable where it and the exponential average differ by more than
// estimatesDisagreeBeyond standard errors of their difference (the spread of
// each resample's difference, which keeps what the two share of the same
// works, with what the floor adds to the exponential average's error):
// three, as the halves of the cycles are judged, since neighbouring edges of
// a pull are correlated.
constexpr double fewestEffectivePulls = 10;
constexpr double estimatesDisagreeBeyond = 3;

// How many resamples the one-way errors take and from which seed: --bootstrap
// N, or defaultOneWayResamples within the budget; none without a temperature.
struct OneWayResampling {
    std::size_t resamples = 0;  // 0: no errors
    std::uint64_t seed = 0;
    bool reduced = false;  // fewer than defaultOneWayResamples, to stay within the budget
};
OneWayResampling oneWayResampling(const EstimatorRequest& request);

class OneWayEstimator final : public Estimator {
public:
    OneWayEstimator(const EstimatorRequest& request, const BinSet& forward);

    // The resamples of both directions and the batches of sweeps they take in.
    static std::vector<MemoryShare> memory(const EstimatorRequest& request);

    void startFile(std::size_t file) override { sweeps_.startFile(file); }
    void counted(const CountedSteps& steps) override { sweeps_.counted(steps); }
    void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) override;

private:
    EstimatorRequest request_;
    OneWayResampling resampling_;
    SweepWorks sweeps_;
    PullTable pulls_;
    OneWayResult result_;
};

// A direction is written when some sweep of it passed the first edge of the
// range in that direction; a direction without one has no estimate.
ResultTable pmfOneWayTable(const OneWayResult& oneWay, const char* energyUnit);

// What the run says of its one-way estimates once the files are in place.
// `seedSaid`: another statement named the seed already.
std::vector<Finding> oneWayFindings(const OneWayResult& oneWay, const OneWayResampling& resampling,
                                    const EstimatorRequest& request, bool seedSaid);

}  // namespace pulldist
