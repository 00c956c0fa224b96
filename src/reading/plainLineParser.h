// The scalar fast path for a whole line of six decimals: short ones converted
// with one exactly rounded operation, longer ones with fast_float's help.
#pragma once

namespace pulldist {

// The six numbers of a line, when every one of them is a decimal (optional
// sign, digits with or without a dot, optional exponent) separated from the
// previous one by white space or by nothing at all. A decimal of at most 8
// whole and 7 fraction digits with an exponent of at most 3 digits converts
// with one exactly rounded operation; one of at most 8 whole digits, 8 or
// more fraction digits and 19 digits in all (the full-precision forms) is
// converted where its digits were read, by the same exact operation or
// fast_float's 128-bit product; any other goes to fast_float's whole
// conversion. All are exactly rounded. Returns false, leaving the line to parseNumber, for
// anything else (hexadecimal, inf, nan, a missing number). The byte at
// `end` must be readable and no digit (the line feed), and so must the 7
// bytes after it, since digits are taken eight at a time.
bool parsePlainLine(const char* begin, const char* end, double fields[6]);

// The same for two lines at once, each with the same conditions; bit 0 of
// the result tells whether the first line was plain, bit 1 the second.
int parsePlainLines(const char* firstBegin, const char* firstEnd, const char* secondBegin, const char* secondEnd,
                    double first[6], double second[6]);

}  // namespace pulldist
