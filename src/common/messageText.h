// The small rules of the words in every program's messages: a count with
// its noun in the singular or the plural, and a list that names at most five.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pulldist {

// "1 cycle", "3 cycles".
std::string countOf(std::int64_t n, const char* one, const char* many);

// "a", "a and b", "a, b and c", "a, b, c, d, e and 4 more".
std::string listOf(const std::vector<std::string>& items);

}  // namespace pulldist
