#include "statistics/resampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pulldist {

std::uint64_t Resampler::next() {
    // splitmix64: a Weyl sequence through a strong mixing function.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::size_t Resampler::index(std::size_t n) {
    // Draws beyond the largest multiple of n are drawn again, so that every
    // remainder is as likely.
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = most - (most % range + 1) % range;
    std::uint64_t x;
    do {
        x = next();
    } while (x > limit);
    return static_cast<std::size_t>(x % range);
}

void Resampler::draw(std::size_t n, std::vector<std::size_t>& into) {
    into.resize(n);
    for (std::size_t k = 0; k < n; ++k) into[k] = index(n);
}

PercentileInterval percentileInterval(std::vector<double> values, double coverage) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (values.empty()) return {nan, nan};
    std::sort(values.begin(), values.end());
    const auto at = [&](double p) {
        const double rank = static_cast<double>(values.size() - 1) * p;
        const std::size_t below = static_cast<std::size_t>(std::floor(rank));
        const std::size_t above = std::min(below + 1, values.size() - 1);
        const double part = rank - static_cast<double>(below);
        return values[below] + part * (values[above] - values[below]);
    };
    const double tail = (1 - coverage) / 2;
    return {at(tail), at(1 - tail)};
}

double spreadOf(const std::vector<double>& values) {
    double sum = 0;
    std::size_t n = 0;
    for (const double v : values) {
        if (std::isnan(v)) continue;
        sum += v;
        ++n;
    }
    if (n < 2) return std::numeric_limits<double>::quiet_NaN();
    const double mean = sum / static_cast<double>(n);
    double squares = 0;
    for (const double v : values) {
        if (std::isnan(v)) continue;
        squares += (v - mean) * (v - mean);
    }
    return std::sqrt(squares / static_cast<double>(n - 1));
}

}  // namespace pulldist
