#include "reading/numberParser.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fast_float/fast_float.h>

namespace pulldist {
namespace {

// strtod itself, on a NUL-terminated copy of the word that starts the number:
// for the hexadecimal, infinity and not-a-number forms (fast_float reads
// neither hexadecimal nor the payload of nan(...)). No number runs across white space, so the word suffices.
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
        // Decimals of any length: fast_float converts them exactly rounded, as
        // strtod does (Clinger's exact operation for short mantissas, Eisel and
        // Lemire's 128-bit product for up to 19 digits, big integers beyond),
        // and gives infinity or the rounded subnormal on overflow and underflow.
        // It stops where strtod stops ("1e" before the e, "1." after the dot).
        // Round-to-nearest is symmetric, so the sign can be applied afterwards.
        double magnitude = 0.0;
        const auto r = fast_float::from_chars(s, end, magnitude, fast_float::chars_format::general);
        if (r.ec == std::errc()) {
            value = negative ? -magnitude : magnitude;
            return r.ptr;
        }
        value = 0.0;
        return begin;
    }
    return parseWithStrtod(begin, token, end, value);
}

}  // namespace pulldist
