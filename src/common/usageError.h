// A command line that cannot be followed: a bad option or value. The message
// names the option; every program shows its usage line with it and ends with
// exit status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace pulldist {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pulldist
