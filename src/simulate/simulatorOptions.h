// The command line of pulldist-simulate: every option read, checked against
// what the model and the written files can honour, and turned into settings.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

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
};

// A value that cannot be honoured; the message names the option.
struct OptionError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

extern const char* const usage;

Settings parseOptions(int argc, const char* const* argv);

}  // namespace pullsim
