// Weights of a Poisson bootstrap: each unit (a one-way sweep) enters each
// resample as often as a draw from the Poisson distribution of mean 1 says,
// which resamples units that stream past once, without keeping them, as
// drawing n of n with replacement would for large n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "statistics/resampling.h"

namespace pulldist {

// A draw from the Poisson distribution of mean 1, from one 64-bit number of
// the resampler: the count k whose share of the 2^64 numbers is P(k) = 1/(e k!),
// to within 2^-64 each (k up to 20), the same on every machine.
std::uint32_t poissonWeight(Resampler& resampler);

// Draws the Poisson weights of a sweep, one per resample, in the order the
// sweeps pass their first edge: the same in every pass that counts the same lines.
class SweepWeights {
public:
    SweepWeights(std::uint64_t seed, std::size_t resamples) : resampler_(seed), weights_(resamples, 0.0) {}
    void draw();
    const std::vector<double>& weights() const { return weights_; }

private:
    Resampler resampler_;
    std::vector<double> weights_;
};

}  // namespace pulldist
