// The line that ends a run given --target-error: the plan for the next run
// (statistics/nextRun.h), its cycles or pulls and speed, against this run's,
// with the dissipation per bin the estimates tolerate.
#pragma once

#include <string>

#include "statistics/nextRun.h"

namespace pulldist {

// One line, without its line end; `energyUnit` that of the target.
std::string nextRunReport(const NextRun& plan, const char* energyUnit);

}  // namespace pulldist
