// The weights of the time slices for the PMF of the pulled coordinate,
// from the counting pass before the last, which counts the same lines.
//
// Hummer and Szabo's estimate of G(z) combines the time slices t of the
// pulls, each weighted by the Jarzynski average <exp(-W_t/kT)> of its works:
//   exp(-G(z)/kT) = sum_t <δ(z - z_t) exp(-W_t/kT)> / <exp(-W_t/kT)>
//                 / sum_t exp(-u(z, λ_t)/kT) / <exp(-W_t/kT)>.
// Here a time slice is the part of each sweep whose λ lies in one bin, and
// any positive weight of a slice that multiplies both sums gives a
// consistent estimate; the optimal one, 1 / (sweeps in the slice × the mean
// Boltzmann factor of the works of its steps), is taken from the pass before
// the last, so that the last pass can add each step's term as it passes
// instead of keeping a slice of every z bin for every resample. The same
// pass gives the free energy ΔF between the ends of the range by Bennett's
// ratio over the works of whole sweeps both ways, for the weights of the
// bidirectional estimate, and each resample's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "binning/positionBin.h"
#include "statistics/bennettRatio.h"
#include "statistics/poissonWeights.h"
#include "statistics/sweepCuts.h"

namespace pulldist {

// The position bins as the pulled coordinate's estimate uses them: for the
// slices of λ and for the bins of z alike.
struct PulledGrid {
    // The edges as the one-way sweeps take them, the last at `end` (NaN: the
    // last bin's own end).
    PulledGrid(const BinSet& forward, double end, double kT, double spring);

    std::size_t bins = 0;
    double start = 0, width = 0;  // of bin 0, signed
    double kT = 0, spring = 0;

    // The bin of a coordinate, by the exact floor of the bin lookup; -1 outside.
    std::ptrdiff_t binOf(double x) const;
    double end = 0;  // as given, or NaN
    std::vector<double> edges;
};

// What the last pass needs to add a step's terms at once.
struct SliceWeights {
    // Per direction (0 forward, 1 reverse) and slice: a step's one-way term is
    // exp(logOneWay - W/kT), W its work since the sweep's first edge; -inf
    // for a slice no sweep of that direction reached.
    std::vector<double> logOneWay[2];
    // Per slice: a step's bidirectional term is exp(logBoth - W/kT) forward
    // and exp(logBoth - W/kT - ΔF/kT) reverse, before the sweep's own factor.
    std::vector<double> logBoth;
    // Whole sweeps both ways, and ΔF = G(last edge) - G(first edge) by
    // Bennett's ratio with the numbers of whole sweeps of each direction: the
    // run's, and each resample's (NaN where a resample lacks either).
    bool both = false;
    double freeEnergy = 0, forwardSweeps = 0, reverseSweeps = 0;
    std::vector<double> resampledFreeEnergy, resampledForward, resampledReverse;
};

class PulledSlices final : public CountedStepObserver, private SweepClient {
public:
    PulledSlices(const BinSet& forward, const PulledGrid& grid, std::size_t resamples, std::uint64_t seed);

    static double bytesFor(std::size_t bins, std::size_t resamples);

    void startFile(std::size_t file) override { follower_.startFile(file); }
    void counted(const CountedSteps& steps) override { follower_.counted(steps); }

    // Once the pass is over.
    SliceWeights weights();

private:
    void sweepBegins(bool forward) override;
    void sweepLine(const SweepLine& line) override;
    void sweepCrossedRange(double work) override;
    void sweepEnds() override;

    struct Slices {
        std::vector<double> steps, sweeps, shift, boltzmann, squares;
        std::vector<std::int64_t> lastSweep;
    };

    const PulledGrid& grid_;
    SweepFollower follower_;
    SweepWeights weights_;
    Slices slices_[2];
    WorkCells wholeSweeps_[2];
    int direction_ = 0;
    std::int64_t sweep_ = 0;
    bool crossed_ = false;
    double total_ = 0;
};

}  // namespace pulldist
