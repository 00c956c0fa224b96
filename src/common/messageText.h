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

// printf's text of the format and its values, for the numbers of a message.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pulldist
