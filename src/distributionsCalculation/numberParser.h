// Reading one number of a trajectory line exactly as the C library's strtod
// reads it in the "C" locale: the same value, bit for bit, and the same
// stopping point, but bounded by the end of the line instead of a NUL byte.
#pragma once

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

// Parses one number from [begin, end). Returns where the parse stopped and
// stores the value; when no number is found the value is 0 and the result is
// `begin`: the parse does not advance, not even over white space.
const char* parseNumber(const char* begin, const char* end, double& value);

// The six numbers of a line in their common form, when every one of them is
// a plain decimal of at most 19 digits (optional minus sign, optional
// fraction and exponent) that one exactly rounded operation converts. Returns
// false, leaving the line to parseNumber, for anything else. The byte at
// `end` must be readable and no digit (the line feed), and so must the 7
// bytes after it, since digits are taken eight at a time.
bool parsePlainLine(const char* begin, const char* end, double fields[6]);

// The same for two lines at once, each with the same conditions; bit 0 of
// the result tells whether the first line was plain, bit 1 the second.
int parsePlainLines(const char* firstBegin, const char* firstEnd, const char* secondBegin, const char* secondEnd,
                    double first[6], double second[6]);

// Whether a text could still grow into a longer number: a prefix, taken
// character by character, of some complete number that strtod accepts. A
// reader that sees a block end in the middle of a number uses it to decide
// whether the next block can change what the number reads.
class NumberPrefix {
public:
    void reset() { state_ = 0; }
    // Extends the prefix by c; false once no number can begin with it.
    bool accept(char c);

private:
    int state_ = 0;
};

}  // namespace pulldist
