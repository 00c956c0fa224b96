#include "statistics/poissonWeights.h"

#include <cstddef>

namespace pulldist {

namespace {
// floor(2^64 * P(K <= k)) for K of Poisson(1), k = 0 to 19, worked out in
// exact arithmetic: literals, so that no library's exp can change a draw.
constexpr std::uint64_t atMost[] = {
    0x5e2d58d8b3bcdf1aULL, 0xbc5ab1b16779be35ULL, 0xeb715e1dc1582dc2ULL, 0xfb23979734a252f1ULL,
    0xff1025f59174dc3dULL, 0xffd90f3ba4055e19ULL, 0xfffa8b71fc72c913ULL, 0xffff540c0914b3c9ULL,
    0xffffed1f4aa8f120ULL, 0xfffffe216e641462ULL, 0xffffffd4d85d3183ULL, 0xfffffffc6da262b4ULL,
    0xffffffffba12d178ULL, 0xfffffffffb07c64cULL, 0xffffffffffab8ea5ULL, 0xfffffffffffabe22ULL,
    0xffffffffffffb11aULL, 0xfffffffffffffba1ULL, 0xffffffffffffffc5ULL, 0xfffffffffffffffdULL,
};
constexpr std::size_t counts = sizeof atMost / sizeof atMost[0];
}  // namespace

std::uint32_t poissonWeight(Resampler& resampler) {
    const std::uint64_t x = resampler.next();
    std::uint32_t k = 0;
    while (k < counts && x >= atMost[k]) ++k;
    return k;
}

void SweepWeights::draw() {
    for (double& w : weights_) w = static_cast<double>(poissonWeight(resampler_));
}

}  // namespace pulldist
