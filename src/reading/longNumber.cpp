#include "reading/longNumber.h"

#include <cstdlib>

#include "reading/decimalDigits.h"

namespace pulldist {

namespace {

constexpr std::size_t keptDecimalDigits = 800;  // beyond the 767 a double can need
constexpr std::size_t keptHexDigits = 40;       // 160 bits, beyond 53 and the rounding bits
constexpr std::int64_t exponentCap = 1000000000000000;  // saturation of a written exponent
constexpr std::int64_t compactCap = 100000;             // beyond it every kept mantissa overflows or vanishes

int hexValue(char c) {
    return isDecimalDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool isTagCharacter(char c) {
    const char lower = static_cast<char>(c | 0x20);
    return isDecimalDigit(c) || (lower >= 'a' && lower <= 'z') || c == '_';
}

std::int64_t clamped(std::int64_t v) {
    return v > compactCap ? compactCap : v < -compactCap ? -compactCap : v;
}

}  // namespace

void LongNumber::reset() {
    *this = LongNumber();
}

void LongNumber::mantissaDigit(int digit, bool inFraction) {
    const bool hex = state_ >= hexMark && state_ <= hexFraction;
    if (digits_.empty() && digit == 0) {
        if (inFraction) --point_;  // a leading zero of the fraction
        return;                    // a leading zero of the whole part counts for nothing
    }
    if (!inFraction) ++point_;
    if (digits_.size() < (hex ? keptHexDigits : keptDecimalDigits)) {
        digits_ += "0123456789abcdef"[digit];
    } else if (digit != 0) {
        sticky_ = true;
    }
}

void LongNumber::tagCharacter(char c) {
    ++tagLength_;
    if (!tagValid_) return;
    if (tagLength_ == 1 && c == '0') {
        tagBase_ = 8;  // a leading 0: octal, unless an x follows
        tagZeroFirst_ = true;
        return;
    }
    if (tagLength_ == 1) tagBase_ = 10;
    if (tagLength_ == 2 && tagZeroFirst_ && (c | 0x20) == 'x') {
        tagBase_ = 16;
        tagNeedsHexDigit_ = true;  // without one strtoull reads the 0 and stops at the x
        return;
    }
    int digit = -1;
    if (tagBase_ == 16 && isHexDigit(c)) {
        digit = hexValue(c);
    } else if (isDecimalDigit(c) && c - '0' < tagBase_) {
        digit = c - '0';
    }
    if (digit < 0) {
        tagValid_ = false;  // strtoull stops before the end of the tag
        return;
    }
    tagNeedsHexDigit_ = false;
    const std::uint64_t base = static_cast<std::uint64_t>(tagBase_);
    if (tagOverflow_ || tagValue_ > (~std::uint64_t{0} - static_cast<std::uint64_t>(digit)) / base) {
        tagOverflow_ = true;  // strtoull saturates
    } else {
        tagValue_ = tagValue_ * base + static_cast<std::uint64_t>(digit);
    }
}

bool LongNumber::accept(char c) {
    const char lower = static_cast<char>(c | 0x20);
    State next = dead;
    switch (state_) {
        case start:
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                next = sign;
                break;
            }
            [[fallthrough]];
        case sign:
            if (isDecimalDigit(c)) {
                next = c == '0' ? zero : integer;
            } else if (c == '.') {
                next = dotOnly;
            } else if (lower == 'i' || lower == 'n') {
                word_ = lower;
                next = word;
            }
            if (next == zero || next == integer) {
                state_ = next;
                mantissaDigit(c - '0', false);
            }
            break;
        case zero:
            if (lower == 'x') {
                next = hexMark;
                break;
            }
            [[fallthrough]];
        case integer:
            if (isDecimalDigit(c)) {
                next = integer;
                mantissaDigit(c - '0', false);
            } else if (c == '.') {
                next = fraction;
            } else if (lower == 'e') {
                next = exponentMark;
            }
            break;
        case dotOnly:
        case fraction:
            if (isDecimalDigit(c)) {
                next = fraction;
                mantissaDigit(c - '0', true);
            } else if (lower == 'e' && state_ == fraction) {
                next = exponentMark;
            }
            break;
        case exponentMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                next = exponentSign;
                break;
            }
            [[fallthrough]];
        case exponentSign:
        case exponentDigits:
            if (isDecimalDigit(c)) {
                next = exponentDigits;
                if (exponent_ < exponentCap) exponent_ = exponent_ * 10 + (c - '0');
            }
            break;
        case hexMark:
        case hexInteger:
            if (isHexDigit(c)) {
                state_ = hexInteger;
                next = hexInteger;
                mantissaDigit(hexValue(c), false);
            } else if (c == '.') {
                next = state_ == hexMark ? hexDotOnly : hexFraction;
            } else if (lower == 'p' && state_ == hexInteger) {
                next = binaryMark;
            }
            break;
        case hexDotOnly:
        case hexFraction:
            if (isHexDigit(c)) {
                state_ = hexFraction;
                next = hexFraction;
                mantissaDigit(hexValue(c), true);
            } else if (lower == 'p' && state_ == hexFraction) {
                next = binaryMark;
            }
            break;
        case binaryMark:
            if (c == '+' || c == '-') {
                exponentNegative_ = c == '-';
                next = binarySign;
                break;
            }
            [[fallthrough]];
        case binarySign:
        case binaryDigits:
            if (isDecimalDigit(c)) {
                next = binaryDigits;
                if (exponent_ < exponentCap) exponent_ = exponent_ * 10 + (c - '0');
            }
            break;
        case word: {
            const std::string candidate = word_ + lower;
            if (std::string("infinity").compare(0, candidate.size(), candidate) == 0 ||
                std::string("nan").compare(0, candidate.size(), candidate) == 0) {
                word_ = candidate;
                next = word;
            } else if (word_ == "nan" && c == '(') {
                next = nanOpen;
            }
            break;
        }
        case nanOpen:
            if (c == ')') {
                next = nanClosed;
            } else if (isTagCharacter(c)) {
                next = nanOpen;
                tagCharacter(c);
            }
            break;
        case nanClosed:
        case dead:
            break;
    }
    if (next == dead) return false;
    state_ = next;
    return true;
}

bool LongNumber::complete() const {
    switch (state_) {
        case start:
        case sign:
        case dotOnly:
        case dead:
            return false;
        case word:
            return word_.compare(0, 3, "inf") == 0 || word_ == "nan";
        default:
            return true;  // a mantissa with a digit, or "0" before an x, or "nan" before its tag
    }
}

bool LongNumber::hasTail() const {
    switch (state_) {
        case exponentMark:
        case exponentSign:
        case hexMark:
        case hexDotOnly:
        case binaryMark:
        case binarySign:
        case nanOpen:
            return true;
        case word:
            return word_.size() > 3 && word_ != "infinity";
        default:
            return false;
    }
}

std::string LongNumber::compactText() const {
    const std::string signText = negative_ ? "-" : "";
    if (state_ == word) return signText + (word_.compare(0, 3, "inf") == 0 ? "inf" : "nan");
    if (state_ == nanOpen) return signText + "nan";
    if (state_ == nanClosed) {
        std::string tag;
        if (tagLength_ == 0) {
            tag = "";
        } else if (!tagValid_ || tagNeedsHexDigit_) {
            tag = "_";  // strtoull stops before the end of the tag: no payload
        } else if (tagOverflow_) {
            tag = "0xffffffffffffffff";
        } else {
            static const char hex[] = "0123456789abcdef";
            std::string digits;
            for (std::uint64_t v = tagValue_; v > 0; v >>= 4) digits.insert(digits.begin(), hex[v & 15]);
            tag = "0x" + (digits.empty() ? std::string("0") : digits);
        }
        return signText + "nan(" + tag + ")";
    }
    const bool hex = state_ >= hexMark && state_ <= binaryDigits;
    const bool exponentWritten = state_ == exponentDigits || state_ == binaryDigits;
    const std::int64_t written = exponentWritten ? (exponentNegative_ ? -exponent_ : exponent_) : 0;
    if (digits_.empty()) return signText + (hex ? "0x0p0" : "0");
    const std::string mantissa = digits_ + (sticky_ ? "1" : "");
    if (hex) return signText + "0x0." + mantissa + "p" + std::to_string(clamped(4 * point_ + written));
    return signText + "0." + mantissa + "e" + std::to_string(clamped(point_ + written));
}

double LongNumber::value() const {
    const std::string text = compactText();
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace pulldist
