// The rules that join the values of several options of pulldist-simulate:
// what the model, its steps and the files it writes can honour. Each
// option's own rule is its row of the option table (simulatorOptions.h).
#pragma once

#include <set>
#include <string>

#include "simulatorOptions.h"

namespace pullsim {

// Throws a UsageError naming the options when the settings cannot be
// honoured; `given` holds the options the command line gave, for the rules
// that tell an explicit value from the default.
void checkSettings(const Settings& s, const std::set<std::string>& given);

}  // namespace pullsim
