// Resampling whole units (pulling cycles, one-way sweeps) with replacement,
// for bootstrap errors that are the same to the bit from run to run and
// whatever the number of threads: the draws come from a seeded generator of
// the project's own (splitmix64) and an exact rule for an index, not from a
// standard library's distributions, whose results differ between libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pulldist {

class Resampler {
public:
    explicit Resampler(std::uint64_t seed) : state_(seed) {}

    // The next 64 random bits.
    std::uint64_t next();
    // An index from 0 to n - 1, each as likely (n at least 1).
    std::size_t index(std::size_t n);
    // n indices drawn with replacement from 0 to n - 1: one resample.
    void draw(std::size_t n, std::vector<std::size_t>& into);

private:
    std::uint64_t state_;
};

struct PercentileInterval {
    double low = 0, high = 0;
};

// The central `coverage` interval of the values (0.95: the 2.5th and 97.5th
// percentiles), each percentile interpolated linearly between the two order
// statistics around rank (n - 1) * p; NaN values are left out, and both ends
// are NaN when none is left.
PercentileInterval percentileInterval(std::vector<double> values, double coverage = 0.95);

// The standard deviation of the values with divisor n - 1: the bootstrap
// standard error of a statistic from its resampled values; NaN values are
// left out, NaN for fewer than two.
double spreadOf(const std::vector<double>& values);

}  // namespace pulldist
