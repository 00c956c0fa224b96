#include <cstdio>

#include "resultFiles.h"

namespace pulldist {

std::string formatReal(double value) {
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.18g", value);
    return std::string(text, static_cast<std::size_t>(n));
}

std::string formatBound(double value, int significantDigits) {
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.*g", significantDigits, value);
    return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace pulldist
