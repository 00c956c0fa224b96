// An input of the run checked against what the run writes, before the first
// question: a trajectory that is one of the run's own files would be read
// and then replaced by the results made from it.
#pragma once

#include <string>
#include <vector>

namespace pulldist {

// Every input before the first question: a readable, non-empty regular file
// (reading/trajectoryFile.h) that is none of the files the run writes below
// `resultRoot` (the lock file, any file of the result directories, by device
// and inode, so through any link too), and no other input under another
// name. Fails with a UserError naming the input.
void checkInputs(const std::vector<std::string>& inputs, const std::string& resultRoot);

}  // namespace pulldist
