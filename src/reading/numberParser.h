// Reading one number of a trajectory line exactly as the C library's strtod
// reads it in the "C" locale: the same value, bit for bit, and the same
// stopping point, but bounded by the end of the line instead of a NUL byte.
#pragma once

#include "reading/decimalDigits.h"

namespace pulldist {

// Parses one number from [begin, end). Returns where the parse stopped and
// stores the value; when no number is found the value is 0 and the result is
// `begin`: the parse does not advance, not even over white space.
const char* parseNumber(const char* begin, const char* end, double& value);

}  // namespace pulldist
