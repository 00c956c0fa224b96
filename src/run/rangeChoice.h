// --range auto before the questions: the ends the command line leaves to
// the data found in one pass over the inputs (pass/rangeFromData.h), said
// as an option a script can reuse, and set as if given.
#pragma once

#include <optional>

#include "parameters/pulldistCommandLine.h"
#include "report/findings.h"

namespace pulldist {

// Sets the ends of the range that `options` leaves to the data and returns
// what it chose, for the line that says it; a UserError naming why when the
// data give none. Nothing when no end is left to them.
std::optional<RangeChosen> chooseRangeFromData(CommandLine& options, bool vectorReader);

}  // namespace pulldist
