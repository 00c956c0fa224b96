// Bit-for-bit comparison of doubles, so that -0 and NaN payloads show.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

namespace testing_support {

inline ::testing::AssertionResult sameBits(double a, double b) {
    if (std::memcmp(&a, &b, sizeof a) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hexfloat << a << " and " << b << " differ in their bits";
}

}  // namespace testing_support
