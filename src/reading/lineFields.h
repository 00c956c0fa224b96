// The six numbers of one trajectory line, read the general way.
#pragma once

namespace pulldist {

constexpr int fieldsPerLine = 6;

// Reads up to six numbers from one line held whole, each as strtod reads it,
// each parse starting where the previous one stopped; the first that finds no
// number reads 0, and so do all after it and all missing ones. Returns how
// many numbers the line held.
int parseLineFields(const char* begin, const char* end, double fields[fieldsPerLine]);

}  // namespace pulldist
