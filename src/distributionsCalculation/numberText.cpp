#include <charconv>

#include "resultFiles.h"

namespace pulldist {

namespace {
// General notation with the given significant digits, as printf's %.*g gives
// it in the "C" locale (NaN with its sign as nan or -nan), several times faster.
std::string general(double value, int significantDigits) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, significantDigits);
    return std::string(text, r.ptr);
}
}  // namespace

std::string formatReal(double value) {
    return general(value, 18);
}

RowText& RowText::real(double value) {
    if (ended_) row_.clear(), ended_ = false;
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 18);
    row_.append(text, r.ptr);
    return *this;
}

RowText& RowText::count(std::int64_t value) {
    if (ended_) row_.clear(), ended_ = false;
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, value);
    row_.append(text, r.ptr);
    return *this;
}

RowText& RowText::text(const char* separator) {
    if (ended_) row_.clear(), ended_ = false;
    row_ += separator;
    return *this;
}

const std::string& RowText::line() {
    row_ += '\n';
    ended_ = true;
    return row_;
}

std::string formatBound(double value, int significantDigits) {
    return general(value, significantDigits);
}

}  // namespace pulldist
