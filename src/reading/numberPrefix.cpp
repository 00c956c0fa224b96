#include "reading/numberPrefix.h"

#include "reading/decimalDigits.h"

namespace pulldist {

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
