// The digit arithmetic that the scalar readers share: which characters are
// white space and digits as strtod sees them, exact powers of ten, eight
// digits converted at a time, and the one exactly rounded scaling that makes a
// short decimal agree with strtod bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

namespace pulldist {

// White space as strtod skips it before a number.
inline bool isNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isDecimalDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// The powers of ten a double holds exactly, 10^0 to 10^22, padded with ones
// to 32 entries so that an index masked to five bits stays inside.
inline constexpr double exactPowersOfTen[32] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                                1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                                1e22, 1,    1,    1,    1,    1,    1,    1,    1,    1};

inline bool isHexDigit(char c) {
    return isDecimalDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

inline constexpr std::uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The number that eight digit values (0 to 9, the most significant in the
// lowest byte) stand for, combined in pairs, fours and eights.
__attribute__((always_inline)) inline std::uint64_t eightDigitValues(std::uint64_t v) {
    v = v * 10 + (v >> 8);
    return (((v & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
            (((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
           32;
}

// Eight characters at a time: how many of them, from the first, are digits,
// and their value. The first character sits in the lowest byte.
__attribute__((always_inline)) inline void eightAtATime(const char* p, int& count, std::uint64_t& value) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    const std::uint64_t t = chunk ^ 0x3030303030303030ULL;  // digits become 0 to 9
    const std::uint64_t notDigit = (((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
    count = notDigit ? __builtin_ctzll(notDigit) >> 3 : 8;
    if (count == 0) {
        value = 0;
        return;
    }
    // The digits moved to the top bytes, zeros below them.
    value = eightDigitValues(t << (8 * (8 - count)));
}

// The value of the eight digits at p, known to be digits.
__attribute__((always_inline)) inline std::uint64_t eightDigits(const char* p) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    return eightDigitValues(chunk ^ 0x3030303030303030ULL);
}
inline constexpr bool wordAtATime = true;
#else
inline void eightAtATime(const char*, int& count, std::uint64_t& value) {
    count = 0, value = 0;
}
inline std::uint64_t eightDigits(const char* p) {
    std::uint64_t value = 0;
    for (int k = 0; k < 8; ++k) value = value * 10 + static_cast<unsigned>(p[k] - '0');
    return value;
}
inline constexpr bool wordAtATime = false;
#endif

// The magnitude m * 10^exponent of a plain number, or false when one exactly
// rounded operation cannot give it (the exponent lies beyond the exact powers).
inline bool scaleExactly(std::int64_t mantissa, int exponent, double& magnitude) {
    const double m = static_cast<double>(mantissa);
    if (exponent >= 0 && exponent <= 22) {
        magnitude = m * exactPowersOfTen[exponent];
    } else if (exponent < 0 && exponent >= -22) {
        magnitude = m / exactPowersOfTen[-exponent];
    } else {
        return false;
    }
    return true;
}

}  // namespace pulldist
