// Random numbers in the full-precision forms that analysis scripts write
// (%.17g, %.18e, %.16e, and decimals of 16 to 19 digits with exponents), for
// the readers' differential tests against strtod.
#pragma once

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace testing_support {

inline std::string fullPrecisionNumber(std::mt19937_64& rng) {
    const int kind = static_cast<int>(rng() % 4);
    if (kind < 3) {
        // A double of the size of positions and forces, printed in full.
        const double value = std::uniform_real_distribution<double>(-1e3, 1e3)(rng) *
                             std::pow(10.0, static_cast<int>(rng() % 9) - 4);
        const char* forms[] = {"%.17g", "%.18e", "%.16e"};
        char text[64];
        std::snprintf(text, sizeof text, forms[kind], value);
        return text;
    }
    // A decimal that lands anywhere between two doubles; now and then its
    // last digits are 500, close to a point halfway between two of them.
    std::string digits(1, static_cast<char>('1' + rng() % 9));
    const std::size_t count = 16 + rng() % 4;
    while (digits.size() < count) digits += static_cast<char>('0' + rng() % 10);
    if (rng() % 8 == 0) digits.replace(count - 3, 3, "500");
    const std::size_t dot = 1 + rng() % 4;
    std::string number = (rng() % 2 ? "-" : "") + digits.substr(0, dot) + "." + digits.substr(dot);
    if (rng() % 2) number += "e" + std::to_string(static_cast<int>(rng() % 200) - 100);
    return number;
}

}  // namespace testing_support
