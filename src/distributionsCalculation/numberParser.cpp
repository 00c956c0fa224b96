#include "numberParser.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace pulldist {
namespace {

bool isHexDigit(char c) {
    return isDecimalDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

enum class Fast { done, noNumber, tooHard };

// Plain decimals with at most 19 significant digits whose value is an exact
// integer of at most 2^53 times or divided by an exact power of ten: one
// correctly rounded IEEE operation on exact operands gives the correctly
// rounded result, the same as strtod. Six-decimal coordinates and forces as
// simulation engines write them all take this path.
constexpr std::uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight characters at a time: how many of them, from the first, are digits,
// and their value. The first character sits in the lowest byte.
inline void eightAtATime(const char* p, int& count, std::uint64_t& value) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    const std::uint64_t t = chunk ^ 0x3030303030303030ULL;  // digits become 0 to 9
    const std::uint64_t notDigit = (((t & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
    count = notDigit ? __builtin_ctzll(notDigit) >> 3 : 8;
    if (count == 0) {
        value = 0;
        return;
    }
    // The digits moved to the top bytes, zeros below them, then combined in
    // pairs, fours and eights.
    std::uint64_t v = t << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
         (((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
        32;
    value = v;
}
constexpr bool wordAtATime = true;
#else
inline void eightAtATime(const char*, int& count, std::uint64_t& value) {
    count = 0, value = 0;
}
constexpr bool wordAtATime = false;
#endif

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

namespace {
// The exponent part of a plain number at p (which holds the 'e' or 'E'):
// stores the magnitude of mantissa * 10^(exponent - fractionDigits) and
// returns where the exponent ends, or nullptr for forms the plain path leaves
// to the general one.
inline const char* exponentEnd(const char* p, int fractionDigits, double& magnitude, std::int64_t mantissa) {
    const char* q = p + 1;
    const bool negativeExponent = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    if (!isDecimalDigit(*q)) return nullptr;  // "1e", "1e+": the general path stops before the e
    int exponent = 0;
    for (int exponentDigits = 0; isDecimalDigit(*q); ++q) {
        if (++exponentDigits > 3) return nullptr;
        exponent = exponent * 10 + (*q - '0');
    }
    exponent = negativeExponent ? -exponent : exponent;
    if (!scaleExactly(mantissa, exponent - fractionDigits, magnitude)) return nullptr;
    return q;
}

// One number of a plain line, read at p; returns where it ends, or nullptr
// when the number is not in the plain form. The pointer travels in a
// register: the line's six numbers form one chain of dependent loads, and
// keeping that chain short is what makes a line cheap.
inline const char* plainNumber(const char* p, const char* end, double& field) {
    if (!wordAtATime) return nullptr;
    // Numbers are separated by blanks; the line feed at `end` stops the loop.
    while (*p == ' ') ++p;
    if (isNumberSpace(*p)) {
        while (p < end && isNumberSpace(*p)) ++p;
        if (p >= end) return nullptr;
    }
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    // Whole parts are short: a plain loop beats the word at a time there.
    const char* integerStart = p;
    // Unsigned, so that a long run of digits wraps instead of overflowing
    // before the count below refuses it.
    std::uint64_t whole = 0;
    while (isDecimalDigit(*p)) whole = whole * 10 + static_cast<unsigned>(*p++ - '0');
    const std::ptrdiff_t integerDigits = p - integerStart;
    if (integerDigits == 0 || integerDigits > 8) return nullptr;
    std::int64_t mantissa = static_cast<std::int64_t>(whole);
    double magnitude;
    if (*p == '.') {
        ++p;
        int count;
        std::uint64_t value;
        eightAtATime(p, count, value);
        if (count == 8) return nullptr;
        // At most 8 + 7 digits: the mantissa is an exact double.
        mantissa = mantissa * static_cast<std::int64_t>(powersOfTen[count]) + static_cast<std::int64_t>(value);
        p += count;
        if ((*p | 0x20) != 'e') {
            // The common form: a single division by an exact power of ten.
            magnitude = static_cast<double>(mantissa) / exactPowersOfTen[count];
        } else {
            const char* q = exponentEnd(p, count, magnitude, mantissa);
            if (!q) return nullptr;
            p = q;
        }
    } else if ((*p | 0x20) == 'e') {
        const char* q = exponentEnd(p, 0, magnitude, mantissa);
        if (!q) return nullptr;
        p = q;
    } else {
        if ((*p | 0x20) == 'x') return nullptr;  // "0x...": hexadecimal, for strtod
        magnitude = static_cast<double>(mantissa);
    }
    // Whatever follows starts the next number, as it does for strtod.
    // The sign bit set without a branch; -0 stays -0.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits |= static_cast<std::uint64_t>(negative) << 63;
    std::memcpy(&field, &bits, sizeof bits);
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

namespace {
// States of NumberPrefix. The infinity and not-a-number words are tracked by
// how many of their letters have been matched.
enum : int {
    start,
    sign,
    zero,
    integer,
    dotOnly,
    fraction,
    exponentMark,
    exponentSign,
    exponentDigits,
    hexMark,
    hexInteger,
    hexDotOnly,
    hexFraction,
    binaryMark,
    binarySign,
    binaryDigits,
    nanOpen,
    nanClosed,
    infinityWord = 100,  // + letters of "infinity" matched
    nanWord = 200,       // + letters of "nan" matched
    dead = -1
};

int nextState(int state, char c) {
    const char lower = static_cast<char>(c | 0x20);
    switch (state) {
        case start:
            if (c == '+' || c == '-') return sign;
            [[fallthrough]];
        case sign:
            if (c == '0') return zero;
            if (isDecimalDigit(c)) return integer;
            if (c == '.') return dotOnly;
            if (lower == 'i') return infinityWord + 1;
            if (lower == 'n') return nanWord + 1;
            return dead;
        case zero:
            if (lower == 'x') return hexMark;
            [[fallthrough]];
        case integer:
            if (isDecimalDigit(c)) return integer;
            if (c == '.') return fraction;
            if (lower == 'e') return exponentMark;
            return dead;
        case dotOnly:
            return isDecimalDigit(c) ? fraction : dead;
        case fraction:
            if (isDecimalDigit(c)) return fraction;
            if (lower == 'e') return exponentMark;
            return dead;
        case exponentMark:
            if (c == '+' || c == '-') return exponentSign;
            [[fallthrough]];
        case exponentSign:
        case exponentDigits:
            return isDecimalDigit(c) ? exponentDigits : dead;
        case hexMark:
            if (isHexDigit(c)) return hexInteger;
            return c == '.' ? hexDotOnly : dead;
        case hexInteger:
            if (isHexDigit(c)) return hexInteger;
            if (c == '.') return hexFraction;
            return lower == 'p' ? binaryMark : dead;
        case hexDotOnly:
            return isHexDigit(c) ? hexFraction : dead;
        case hexFraction:
            if (isHexDigit(c)) return hexFraction;
            return lower == 'p' ? binaryMark : dead;
        case binaryMark:
            if (c == '+' || c == '-') return binarySign;
            [[fallthrough]];
        case binarySign:
        case binaryDigits:
            return isDecimalDigit(c) ? binaryDigits : dead;
        case nanOpen:
            if (c == ')') return nanClosed;
            return (isDecimalDigit(c) || (lower >= 'a' && lower <= 'z') || c == '_') ? nanOpen : dead;
        case nanClosed:
            return dead;
        default:
            break;
    }
    if (state > nanWord) {
        const int matched = state - nanWord;
        if (matched < 3) return lower == "nan"[matched] ? state + 1 : dead;
        return c == '(' ? nanOpen : dead;
    }
    if (state > infinityWord) {
        const int matched = state - infinityWord;
        if (matched < 8) return lower == "infinity"[matched] ? state + 1 : dead;
        return dead;
    }
    return dead;
}
}  // namespace

bool NumberPrefix::accept(char c) {
    if (state_ == dead) return false;
    state_ = nextState(state_, c);
    return state_ != dead;
}

}  // namespace pulldist
