// A failure the user can cause or mend (a missing trajectory file, a bad
// answer, a result file that cannot be written): the message names the file
// or the question and says what was expected.
#pragma once

#include <stdexcept>
#include <string>

namespace pulldist {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pulldist
