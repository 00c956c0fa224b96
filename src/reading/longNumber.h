// A number read one character at a time, as the line reader reads one that a
// block cut off: it tells whether the next character can extend the number,
// and it keeps only a short text that strtod reads to the same value, bit for
// bit, so that a number of any length (a line of hundreds of megabytes of
// digits, a nan(...) with a huge tag, a hexadecimal with a huge mantissa)
// costs a few kilobytes.
//
// A correctly rounded decimal is fixed by its first 800 or so significant
// digits, whether any digit after them is not zero, and its exponent; a
// hexadecimal likewise by its first 40 hexadecimal digits. The tag of
// nan(...) sets the payload as strtoull with base 0 reads it, which a short
// tag of the same value reproduces.
#pragma once

#include <cstdint>
#include <string>

namespace pulldist {

class LongNumber {
public:
    // Starts a new number.
    void reset();
    // Extends the number by c; false, consuming nothing, when c cannot
    // continue it (the character that ends it).
    bool accept(char c);
    // Whether what was read holds a complete number at its start, as strtod
    // would take it.
    bool complete() const;
    // The value strtod gives that complete number.
    double value() const;
    // Whether characters after the complete number were read (an exponent
    // mark without digits, an unclosed nan tag): strtod stops before them,
    // and they cannot start a number.
    bool hasTail() const;

private:
    std::string compactText() const;

    enum State {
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
        word,  // the letters of inf, infinity or nan
        dead
    };
    void mantissaDigit(int digit, bool inFraction);
    void tagCharacter(char c);

    State state_ = start;
    bool negative_ = false;
    // The mantissa as 0.digits_ times base^point_: base 10, or 16 for a
    // hexadecimal; digits after the kept ones only leave sticky_.
    std::string digits_;
    bool sticky_ = false;
    std::int64_t point_ = 0;
    // The exponent written after e or p, saturated far beyond any double.
    bool exponentNegative_ = false;
    std::int64_t exponent_ = 0;
    // Letters of inf, infinity or nan matched so far.
    std::string word_;
    // The nan tag as strtoull with base 0 reads it.
    std::int64_t tagLength_ = 0;
    int tagBase_ = 10;
    bool tagZeroFirst_ = false;      // the tag starts with 0: octal, or hexadecimal after 0x
    bool tagNeedsHexDigit_ = false;  // "0x" read, no hexadecimal digit yet
    bool tagValid_ = true;           // every character so far a digit of its base
    bool tagOverflow_ = false;
    std::uint64_t tagValue_ = 0;
};

}  // namespace pulldist
