// The command line of pulldist-simulate: one table of its options (the
// parser, --help and the man page's OPTIONS section are made from it), each
// value checked by its row's rule, then the rules that join several values
// (settingsCheck.h), into one value of settings.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/optionTable.h"
#include "common/usageError.h"
#include "engineFormats.h"
#include "pullingModel.h"

namespace pullsim {

struct Settings {
    Potential potential;
    Pulling pulling;
    int bins = 25;
    std::string dir = ".";
    std::vector<EngineFormat> formats;
    bool help = false;
    bool version = false;
};

// What the table's rows fill: the settings, and the options given (for the
// rules that tell an explicit value from the default).
struct SimulatorCommandLine {
    Settings settings;
    std::set<std::string> given;
};

// Every option of pulldist-simulate, one row each.
const std::vector<pulldist::Option<SimulatorCommandLine>>& simulatorOptions();

// The text of --help, and the line that goes with an option's error.
std::string usageText();
constexpr const char* usageLine = "usage: pulldist-simulate [options]; pulldist-simulate --help lists them";

// Reads and checks the options; throws a UsageError naming the option.
// With --help the other rules are not applied.
Settings parseOptions(int argc, const char* const* argv);

}  // namespace pullsim
