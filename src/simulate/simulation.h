// One run of the simulator from its settings: its files opened as one set,
// the model run into every writer, the set put in place, and the lines that
// tell the user where everything went.
#pragma once

#include <string>

#include "simulatorOptions.h"

namespace pullsim {

// Runs the model and writes its files into s.dir (made if missing); returns
// the report for standard output. Throws a WriteError, a Divergence or an
// OutputError (each naming the file or the cause) with nothing of the run
// in place.
std::string simulate(const Settings& s);

}  // namespace pullsim
