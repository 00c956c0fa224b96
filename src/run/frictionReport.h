// The line that ends a run given a temperature: the friction and the
// diffusion coefficient over the whole range, in how many bins D is resolved,
// and roughly how much more data, or what speed, would resolve the rest.
#pragma once

#include <string>

#include "statistics/estimator.h"

namespace pulldist {

// One line, without its line end.
std::string frictionReport(const FrictionOverRange& range);

}  // namespace pulldist
