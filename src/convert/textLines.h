// Reading the text of an engine's output: whole lines of any file (a pipe
// included) in large blocks, the words of a line, and numbers as C's strtod
// reads them in the "C" locale, with the line number for every message.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "findings.h"

namespace pullconvert {

class LineReader {
public:
    explicit LineReader(std::string path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its line end (LF or CR LF); false at the end of
    // the file. The view lasts until the next call.
    bool next(std::string_view& line);
    long long lineNumber() const { return lineNumber_; }
    const std::string& path() const { return path_; }
    // "FILE: line N: " for messages.
    std::string where() const;
    // Whether the file is a regular one, which a second reader reads again
    // (a pipe is not).
    bool regularFile() const;
    // The findings of the file itself: a cutShort one where its last line had
    // no line end (a file cut short while it was written looks like that;
    // known once next() returned false).
    Findings findings() const;

private:
    bool fill();
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t start_ = 0, end_ = 0;
    bool atEnd_ = false, unterminated_ = false;
    long long lineNumber_ = 0;
};

// Words separated by blanks and tabs.
void splitWords(std::string_view line, std::vector<std::string_view>& words);
// Fields separated by commas outside double quotes (RFC 4180: "time, ps" is
// one field), each without its surrounding blanks and quotes; a doubled
// quote inside quotes stays doubled in the view (see unquoted()).
void splitCommaFields(std::string_view line, std::vector<std::string_view>& fields);
// A field of splitCommaFields with each doubled quote made one.
std::string unquoted(std::string_view field);
// The line without blanks at either end.
std::string_view trimmed(std::string_view text);
// A field of the input in quotes for a message; a field longer than about 80
// characters is cut there and its length given, so that a runaway field (a
// line of megabytes) never floods standard error.
std::string quoted(std::string_view field);
// A number as messages print it: up to 10 significant digits.
std::string shortNumber(double v);
// Half the unit of the last of six significant digits, those that GROMACS
// (%g) and NAMD's log print: how far a printed number may lie from its value.
double halfLastDigit(double v);

// The whole field as one number (decimal or exponent form, '+' allowed).
bool readNumber(std::string_view field, double& value);
// The InputError of a field that is no number (isNumber false) or no finite
// one, naming the place and the column.
[[noreturn]] void refuseNumber(std::string_view field, const LineReader& at, const std::string& column,
                               bool isNumber);

// As readNumber, but a field that is no finite number is an InputError
// naming the place and the column: `column` is its name, or a function that
// forms the name, called only then, so that a reader forms no text for the
// numbers of every row.
template <class Column>
double finiteNumber(std::string_view field, const LineReader& at, const Column& column) {
    double value = 0;
    const bool isNumber = readNumber(field, value);
    if (isNumber && std::isfinite(value)) return value;
    if constexpr (std::is_invocable_v<const Column&>) {
        refuseNumber(field, at, column(), isNumber);
    } else {
        refuseNumber(field, at, std::string(column), isNumber);
    }
}

}  // namespace pullconvert
