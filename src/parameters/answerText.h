// The grammar of an answer typed at a prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pulldist {

// Whole numbers as formatted input reads them: optional sign, decimal digits,
// within the signed 32-bit range ("+5", "005", "-0001").
std::optional<std::int32_t> parseWholeNumber(const std::string& token);
// Finite reals in decimal notation ("1.", ".5", "-3e0", "+0.6").
std::optional<double> parseReal(const std::string& token);

}  // namespace pulldist
