// The temporaries of result files that are not yet in place, kept in a list
// that a stop at any moment can remove them by.
#pragma once

#include <cstddef>
#include <string>

namespace pulldist {

// The name a temporary gets in the directory of its result file; a run
// removes those that a killed run left behind.
constexpr const char* temporaryPrefix = ".pulldist-tmp-";

// Adds a temporary to the list; returns its place there.
std::size_t registerTemporary(const std::string& path);
// Takes it off the list once it was renamed into place or removed.
void forgetTemporary(std::size_t place);
// Removes every temporary on the list with unlink alone: safe in a signal
// handler, since the list never changes while a stop signal can arrive.
void removeTemporaries();

}  // namespace pulldist
