#include "reading/numberParser.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace pulldist {
namespace {

enum class Fast { done, noNumber, tooHard };

// Appends the digits at p to the mantissa; returns where they end. The
// mantissa wraps beyond 20 digits, which the caller then refuses by count.
inline const char* takeDigits(const char* p, const char* end, std::uint64_t& mantissa) {
    if (wordAtATime) {
        while (end - p >= 8) {
            int count;
            std::uint64_t value;
            eightAtATime(p, count, value);
            mantissa = mantissa * powersOfTen[count] + value;
            p += count;
            if (count < 8) return p;
        }
    }
    while (p < end && isDecimalDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    return p;
}

// Plain decimals with at most 19 significant digits whose value is an exact
// integer of at most 2^53 times or divided by an exact power of ten: one
// correctly rounded IEEE operation on exact operands gives the correctly
// rounded result, the same as strtod. Six-decimal coordinates and forces as
// simulation engines write them all take this path.
inline Fast parseSimpleDecimal(const char* s, const char* end, double& magnitude, const char*& stop) {
    // Leading zeros count as digits here: numbers with so many of them that
    // the count passes 19 take the general path, which handles them exactly.
    std::uint64_t mantissa = 0;
    const char* p = takeDigits(s, end, mantissa);
    std::ptrdiff_t digits = p - s;
    std::ptrdiff_t fractionDigits = 0;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        p = takeDigits(p, end, mantissa);
        fractionDigits = p - fraction;
        digits += fractionDigits;
    }
    if (digits == 0) return Fast::noNumber;
    if (digits > 19) return Fast::tooHard;
    int exponent = 0;
    if (p < end && (*p | 0x20) == 'e') {
        const char* q = p + 1;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
        if (q < end && isDecimalDigit(*q)) {
            int exponentDigits = 0;
            for (; q < end && isDecimalDigit(*q); ++q) {
                if (++exponentDigits > 4) return Fast::tooHard;
                exponent = exponent * 10 + (*q - '0');
            }
            if (negative) exponent = -exponent;
            p = q;
        }
        // Without a digit the 'e' is not part of the number.
    }
    exponent -= static_cast<int>(fractionDigits);
    if (mantissa > (std::uint64_t{1} << 53)) return Fast::tooHard;
    if (mantissa == 0) {
        magnitude = 0.0;
    } else if (!scaleExactly(static_cast<std::int64_t>(mantissa), exponent, magnitude)) {
        return Fast::tooHard;
    }
    stop = p;
    return Fast::done;
}

// strtod itself, on a NUL-terminated copy of the word that starts the number:
// for hexadecimal, infinity and not-a-number forms and for what does not fit
// the faster paths. No number runs across white space, so the word suffices.
const char* parseWithStrtod(const char* begin, const char* token, const char* end, double& value) {
    const char* wordEnd = token;
    while (wordEnd < end && !isNumberSpace(*wordEnd) && *wordEnd != '\0') ++wordEnd;
    const std::size_t length = static_cast<std::size_t>(wordEnd - token);
    char small[128];
    std::string large;
    char* copy = small;
    if (length >= sizeof small) {
        large.assign(token, length);
        copy = large.data();
    } else {
        std::memcpy(small, token, length);
        small[length] = '\0';
    }
    char* stop = nullptr;
    value = std::strtod(copy, &stop);
    if (stop == copy) {
        value = 0.0;
        return begin;
    }
    return token + (stop - copy);
}

}  // namespace

const char* parseNumber(const char* begin, const char* end, double& value) {
    const char* token = begin;
    while (token < end && isNumberSpace(*token)) ++token;
    if (token == end) {
        value = 0.0;
        return begin;
    }
    const char* s = token;
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;
    const bool decimal = s < end && (isDecimalDigit(*s) || *s == '.');
    const bool hexadecimal = decimal && *s == '0' && s + 1 < end && (s[1] | 0x20) == 'x';
    if (decimal && !hexadecimal) {
        double magnitude = 0.0;
        const char* stop = nullptr;
        switch (parseSimpleDecimal(s, end, magnitude, stop)) {
            case Fast::done:
                value = negative ? -magnitude : magnitude;
                return stop;
            case Fast::noNumber:
                value = 0.0;
                return begin;
            case Fast::tooHard:
                break;
        }
        // Round-to-nearest is symmetric, so the sign can be applied afterwards.
        const auto r = std::from_chars(s, end, magnitude, std::chars_format::general);
        if (r.ec == std::errc()) {
            value = negative ? -magnitude : magnitude;
            return r.ptr;
        }
        // Overflow and underflow: strtod gives infinity or the rounded subnormal.
    }
    return parseWithStrtod(begin, token, end, value);
}

}  // namespace pulldist
