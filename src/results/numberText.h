// Number text of the result files: reals as printf's %.18g renders them in
// the "C" locale, so every rounding shows; counts as plain integers.
#pragma once

#include <cstdint>
#include <string>

namespace pulldist {

std::string formatReal(double value);
// General notation with the given significant digits (%.6g in file names).
std::string formatBound(double value, int significantDigits);

// One row of a result file, built in place: reals as formatReal writes them,
// counts as plain integers, separators as given.
class RowText {
public:
    RowText& real(double value);
    RowText& count(std::int64_t value);
    RowText& text(const char* separator);
    // The row with its line feed; the next row starts empty.
    const std::string& line();

private:
    void startIfEnded();

    std::string row_;
    bool ended_ = false;
};

}  // namespace pulldist
