// The two kinds of failure a user can cause: a command line that cannot be
// followed (exit status 2, with the usage) and an input that cannot be
// converted (exit status 1). Each message names the file or option.
#pragma once

#include <stdexcept>

#include "common/usageError.h"

namespace pullconvert {

// The one of every program, which the option table throws.
using UsageError = pulldist::UsageError;

struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace pullconvert
