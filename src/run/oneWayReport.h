// The line that ends a run of one-way pulls given a temperature, as the
// friction line ends a run back and forth: the free energy over the range by
// both estimates with their errors, where the PMF is, and that the summary's
// PMF columns are none; and the line of --range auto, the range the data
// gave as an option a script can reuse.
#pragma once

#include <string>

#include "report/findings.h"
#include "statistics/estimator.h"

namespace pulldist {

// One line each, without its line end; `oneWayFile` and `summaryFile` as
// messages name them (below the result root).
std::string oneWayReport(const OneWayOverRange& over, const std::string& oneWayFile, const std::string& summaryFile);
std::string rangeReport(const RangeChosen& range);

}  // namespace pulldist
