#include "reading/plainLineParser.h"

#include <cstdint>
#include <cstring>
#include <system_error>

#include <fast_float/fast_float.h>

#include "reading/decimalDigits.h"

namespace pulldist {

namespace {
// The exponent part of a plain number at p (which holds the 'e' or 'E'):
// stores its value and returns where it ends, or nullptr for forms the plain
// path leaves to the general one: no digit ("1e", "1e+": the general path
// stops before the e) or more than three.
inline const char* exponentOf(const char* p, int& exponent) {
    const char* q = p + 1;
    const bool negativeExponent = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    if (!isDecimalDigit(*q)) return nullptr;
    int value = 0;
    for (int exponentDigits = 0; isDecimalDigit(*q); ++q) {
        if (++exponentDigits > 3) return nullptr;
        value = value * 10 + (*q - '0');
    }
    exponent = negativeExponent ? -value : value;
    return q;
}

// The exponent part at p of a short plain number: stores the magnitude of
// mantissa * 10^(exponent - fractionDigits) and returns where the exponent
// ends, or nullptr when one exactly rounded operation cannot give it.
inline const char* exponentEnd(const char* p, int fractionDigits, double& magnitude, std::int64_t mantissa) {
    int exponent;
    const char* q = exponentOf(p, exponent);
    if (!q || !scaleExactly(mantissa, exponent - fractionDigits, magnitude)) return nullptr;
    return q;
}

// A decimal that the short form below does not take (more digits, a longer
// or larger exponent), read at s, after its sign: fast_float's exactly
// rounded conversion, which stops where strtod stops. nullptr for what it
// does not read as strtod would: hexadecimal, infinity, not-a-number and no
// number at all.
__attribute__((noinline)) const char* longerNumber(const char* s, const char* end, bool negative, double& field) {
    if (!isDecimalDigit(*s) && *s != '.') return nullptr;
    if (*s == '0' && (s[1] | 0x20) == 'x') return nullptr;
    double magnitude;
    const auto r = fast_float::from_chars(s, end, magnitude, fast_float::chars_format::general);
    if (r.ec != std::errc()) return nullptr;
    field = negative ? -magnitude : magnitude;
    return r.ptr;
}

// The field with its sign, the sign bit set without a branch; -0 stays -0.
inline void storeSigned(double magnitude, bool negative, double& field) {
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= static_cast<std::uint64_t>(negative) << 63;
    std::memcpy(&field, &bits, sizeof bits);
}

// 10^0 to 10^19: every power of ten below 2^64.
inline constexpr std::uint64_t powersOfTenTo19[20] = {1ULL,
                                                      10ULL,
                                                      100ULL,
                                                      1000ULL,
                                                      10000ULL,
                                                      100000ULL,
                                                      1000000ULL,
                                                      10000000ULL,
                                                      100000000ULL,
                                                      1000000000ULL,
                                                      10000000000ULL,
                                                      100000000000ULL,
                                                      1000000000000ULL,
                                                      10000000000000ULL,
                                                      100000000000000ULL,
                                                      1000000000000000ULL,
                                                      10000000000000000ULL,
                                                      100000000000000000ULL,
                                                      1000000000000000000ULL,
                                                      10000000000000000000ULL};

// The magnitude of a decimal whose fraction has eight digits or more and
// whose digits, whole and fraction together, number at most 19: the
// full-precision forms that numpy, Python and printf's %.17g write. Its
// mantissa fits 64 bits, so it is converted here, where its digits were
// just read, rather than scanned again from the start: one exact operation
// when the mantissa and the power of ten are both exact doubles (Clinger),
// otherwise fast_float's 128-bit product of Eisel and Lemire, which rounds
// exactly. `fraction` holds the first fraction digit, and its first eight
// (known to be digits) are worth firstEight. Returns where the number ends,
// or nullptr for what it leaves to the general conversion: more than 19
// digits, an unusual exponent, and the rare products too close to a halfway
// point for 128 bits to decide.
inline const char* fullPrecisionNumber(const char* fraction, std::uint64_t firstEight, std::uint64_t whole,
                                       std::ptrdiff_t integerDigits, double& magnitude) {
    int count;
    std::uint64_t value;
    eightAtATime(fraction + 8, count, value);
    std::uint64_t digits = firstEight * powersOfTen[count] + value;
    std::ptrdiff_t fractionDigits = 8 + count;
    if (count == 8) {
        eightAtATime(fraction + 16, count, value);
        if (count > 3) return nullptr;
        digits = digits * powersOfTen[count] + value;
        fractionDigits += count;
    }
    if (integerDigits + fractionDigits > 19) return nullptr;
    // Below 10^19 in all, so no step of this wraps.
    const std::uint64_t mantissa = whole * powersOfTenTo19[fractionDigits] + digits;
    const char* p = fraction + fractionDigits;
    int exponent = 0;
    if ((*p | 0x20) == 'e') {
        p = exponentOf(p, exponent);
        if (!p) return nullptr;
    }
    const std::int64_t power = exponent - fractionDigits;
    if (mantissa <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
        const double m = static_cast<double>(mantissa);
        magnitude = power < 0 ? m / exactPowersOfTen[-power] : m * exactPowersOfTen[power];
        return p;
    }
    const fast_float::adjusted_mantissa rounded =
        fast_float::compute_float<fast_float::binary_format<double>>(power, mantissa);
    if (rounded.power2 < 0) return nullptr;
    fast_float::to_float(false, rounded, magnitude);
    return p;
}

// One number of a plain line, read at p; returns where it ends, or nullptr
// when the number is not in the plain form. The pointer travels in a
// register: the line's six numbers form one chain of dependent loads, and
// keeping that chain short is what makes a line cheap.
__attribute__((always_inline)) inline const char* plainNumber(const char* p, const char* end, double& field) {
    if (!wordAtATime) return nullptr;
    // Numbers are separated by blanks; the line feed at `end` stops the loop.
    while (*p == ' ') ++p;
    if (isNumberSpace(*p)) {
        while (p < end && isNumberSpace(*p)) ++p;
        if (p >= end) return nullptr;
    }
    const bool negative = *p == '-';
    p += (negative || *p == '+') ? 1 : 0;
    // Whole parts are short: a plain loop beats the word at a time there.
    const char* const integerStart = p;
    // Unsigned, so that a long run of digits wraps instead of overflowing
    // before the count below refuses it.
    std::uint64_t whole = 0;
    while (isDecimalDigit(*p)) whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
    const std::ptrdiff_t integerDigits = p - integerStart;
    if (integerDigits == 0 || integerDigits > 8) return longerNumber(integerStart, end, negative, field);
    std::int64_t mantissa = static_cast<std::int64_t>(whole);
    double magnitude;
    if (*p == '.') {
        ++p;
        int count;
        std::uint64_t value;
        eightAtATime(p, count, value);
        if (count == 8) {
            const char* q = fullPrecisionNumber(p, value, whole, integerDigits, magnitude);
            if (!q) return longerNumber(integerStart, end, negative, field);
            storeSigned(magnitude, negative, field);
            return q;
        }
        // At most 8 + 7 digits: the mantissa is an exact double.
        mantissa = mantissa * static_cast<std::int64_t>(powersOfTen[count]) + static_cast<std::int64_t>(value);
        p += count;
        if ((*p | 0x20) != 'e') {
            // The common form: a single division by an exact power of ten.
            magnitude = static_cast<double>(mantissa) / exactPowersOfTen[count];
        } else {
            const char* q = exponentEnd(p, count, magnitude, mantissa);
            if (!q) return longerNumber(integerStart, end, negative, field);
            p = q;
        }
    } else if ((*p | 0x20) == 'e') {
        const char* q = exponentEnd(p, 0, magnitude, mantissa);
        if (!q) return longerNumber(integerStart, end, negative, field);
        p = q;
    } else {
        if ((*p | 0x20) == 'x') return nullptr;  // "0x...": hexadecimal, for strtod
        magnitude = static_cast<double>(mantissa);
    }
    // Whatever follows starts the next number, as it does for strtod.
    storeSigned(magnitude, negative, field);
    return p;
}
}  // namespace

bool parsePlainLine(const char* p, const char* end, double fields[6]) {
    for (int k = 0; k < 6; ++k) {
        p = plainNumber(p, end, fields[k]);
        if (!p) return false;
    }
    return true;
}

int parsePlainLines(const char* a, const char* aEnd, const char* b, const char* bEnd, double fa[6], double fb[6]) {
    // Two independent chains of work side by side: the processor overlaps them.
    for (int k = 0; k < 6; ++k) {
        if (a) a = plainNumber(a, aEnd, fa[k]);
        if (b) b = plainNumber(b, bEnd, fb[k]);
    }
    return (a ? 1 : 0) | (b ? 2 : 0);
}

}  // namespace pulldist
