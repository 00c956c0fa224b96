// The range from the data, for --range auto: one pass over the inputs
// before the questions, which cuts the lines into sweeps (a new input, a
// turn, a jump longer than a line; a line of zero length goes on with the
// sweep under way) and finds the range every sweep covers:
//   one-way pulls   from the pulls' common start (the last of their starts,
//                   in the direction they pull) to the end that every pull
//                   reaches (the first of their ends);
//   back and forth  the span that every sweep crosses, both ways.
// Sweeps shorter than a tenth of the longest (a line that turns at a
// turning point, a stretch where the centre holds still) are not pulls.
// Both ends then move inward by half a line, so that no bin edge meets the
// log's grid of positions at the ends, where a sweep starts or turns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pass/readingPass.h"

namespace pulldist {

struct RangeFromData {
    bool found = false;
    bool oneWay = false;        // every sweep goes the same way
    double start = 0, end = 0;  // the range chosen: bins from start towards end
    double halfLine = 0;        // how far each end moved inward
    double spanStart = 0, spanEnd = 0;  // before that move: the pulls' common start and the end all reach
    std::int64_t sweeps = 0;            // the sweeps that count as pulls
    std::int64_t reachFurther = 0;      // one-way: pulls that go beyond the end by more than half a line; -1: unknown
    double farthest = 0;                // one-way: the farthest a pull goes
    std::string why;                    // when nothing was found: why
};

// The range of the inputs of `options`, with a start or an end given
// (an end given as a number keeps it, and only the other end is found).
RangeFromData rangeFromData(const PassOptions& options, std::optional<double> givenStart,
                            std::optional<double> givenEnd);

}  // namespace pulldist
