// The sums of the last pass for the PMF of the pulled coordinate
// (statistics/pulledSlices.h): per z bin, the weighted Boltzmann factors of
// the steps whose z lies there, and per λ slice, the steps that sample it,
// from the forward sweeps, the reverse sweeps, and both by Minh and Adib's
// bidirectional weights, with a Poisson resample of whole sweeps for each.
//
// A step of a sweep in slice s at work W (since the sweep's first edge, at
// the step's midpoint) with its z in bin j adds its term to bin j and 1 to
// slice s. The bidirectional estimate takes whole sweeps of both directions:
// a forward one with work W_F over the range weighs 1 / (n_F + n_R exp(-(W_F -
// ΔF)/kT)); a reverse one, its time reversal as a forward path, with W the
// work done on the way back to the first edge, 1 / (n_F + n_R exp((W_R +
// ΔF)/kT)) and its terms exp(-(W_R - W)/kT) (Crooks's path ensemble, as
// Bennett's ratio weighs two states). A sweep's terms are gathered while it
// runs, so that each resample adds the whole sweep at once, Poisson times.
// Everything is added in line order on the calling thread: the same to the
// bit on any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "statistics/pulledSlices.h"

namespace pulldist {

// The sums of one estimate: per z bin the terms and their squares over whole
// sweeps (for the effective number of pulls), per slice the steps' weights.
struct PulledSums {
    std::vector<double> terms, squares, steps;
    std::int64_t sweeps = 0;
    // Resample r's terms at r * bins, steps likewise.
    std::vector<double> resampledTerms, resampledSteps;
};

class PulledCoordinateSums final : public CountedStepObserver, private SweepClient {
public:
    PulledCoordinateSums(const BinSet& forward, const PulledGrid& grid, const SliceWeights& weights,
                         std::size_t resamples, std::uint64_t seed);

    static double bytesFor(std::size_t bins, std::size_t resamples);

    void startFile(std::size_t file) override { follower_.startFile(file); }
    void counted(const CountedSteps& steps) override { follower_.counted(steps); }
    // The sweep under way ends: before the sums are read.
    void finish() { follower_.finish(); }

    // 0 forward, 1 reverse, 2 bidirectional.
    const PulledSums& sums(int estimate) const { return sums_[estimate]; }
    // Steps of the followed sweeps whose z lies in each bin.
    const std::vector<double>& samples() const { return samples_; }
    std::size_t resamples() const { return weights_.weights().size(); }

private:
    void sweepBegins(bool forward) override;
    void sweepLine(const SweepLine& line) override;
    void sweepCrossedRange(double work) override;
    void sweepEnds() override;

    void addSweep(PulledSums& into, const std::vector<double>& terms, double factor, double stepFactor,
                  const std::vector<double>* resampleFactors, const std::vector<double>* resampleStepFactors);

    const PulledGrid& grid_;
    const SliceWeights& weights_in_;
    SweepFollower follower_;
    SweepWeights weights_;
    PulledSums sums_[3];
    std::vector<double> samples_;
    // The sweep under way: its one-way and bidirectional terms per z bin, its
    // steps per slice, and the bins and slices it touched.
    std::vector<double> oneWay_, both_, steps_;
    std::vector<std::uint32_t> touchedBins_, touchedSlices_;
    std::vector<char> binTouched_, sliceTouched_;
    std::vector<double> resampleFactors_, resampleStepFactors_;
    int direction_ = 0;
    bool crossed_ = false;
    double total_ = 0;
};

}  // namespace pulldist
