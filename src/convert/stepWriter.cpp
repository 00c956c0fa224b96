#include "stepWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "convertError.h"

namespace pullconvert {

namespace {

// 15 significant digits: every decimal number of up to 15 digits survives
// the trip through a double and back unchanged, so the engines' numbers
// (6 digits from GROMACS's %g, a few more from PLUMED's formats, 15 from
// Colvars) keep every digit they had, and the one-unit rounding error of
// the unit conversion stays below the last digit written.
constexpr int significantDigits = 15;

char* appendNumber(char* at, char* end, double v) {
    return std::to_chars(at, end, v, std::chars_format::general, significantDigits).ptr;
}

}  // namespace

InputSummary StepWriter::convert(RecordSource& source) {
    InputSummary s;
    s.name = source.name();
    Record previous{}, current{};
    if (!source.next(previous)) throw InputError(s.name + ": no records to convert");
    s.records = 1;
    const double firstTime = previous.time;
    char line[128];
    while (source.next(current)) {
        const double fs = (current.time - previous.time) * units_.timeToFs;
        s.shortestFs = s.records == 1 ? fs : std::min(s.shortestFs, fs);
        s.longestFs = std::max(s.longestFs, fs);
        const double x1 = previous.position * units_.positionFactor;
        const double x2 = current.position * units_.positionFactor;
        if (x1 == x2 && s.still++ == 0) s.firstStillLine = s.lines + 1;
        char* at = appendNumber(line, line + sizeof line, x1);
        *at++ = ' ';
        at = appendNumber(at, line + sizeof line, x2);
        *at++ = ' ';
        at = appendNumber(at, line + sizeof line, 0.5 * (previous.force + current.force) / units_.forceDivisor);
        static const char zeros[] = " 0 0 0\n";
        std::memcpy(at, zeros, sizeof zeros - 1);
        at += sizeof zeros - 1;
        if (std::fwrite(line, 1, static_cast<std::size_t>(at - line), out_) != static_cast<std::size_t>(at - line)) {
            throw InputError("cannot write " + outName_ + ": " + std::strerror(errno));
        }
        previous = current;
        ++s.records;
        ++s.lines;
    }
    if (s.records < 2) throw InputError(s.name + ": only one record, so no step between two records to convert");
    s.meanFs = (previous.time - firstTime) * units_.timeToFs / static_cast<double>(s.lines);
    return s;
}

}  // namespace pullconvert
