// The scalar fast path for a whole line in the common form: six plain
// decimals, each converted with one exactly rounded operation.
#pragma once

namespace pulldist {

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

}  // namespace pulldist
