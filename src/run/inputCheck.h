// An input of the run checked against what the run writes, before the first
// question: a trajectory that is one of the run's own files would be read
// and then replaced by the results made from it.
#pragma once

#include <string>
#include <vector>

namespace pulldist {

// Every input before the first question: a readable, non-empty regular file
// (reading/trajectoryFile.h) that is none of the files the run writes below
// `resultRoot`, and no other input under another name. Fails with a
// UserError naming the input.
void checkInputs(const std::vector<std::string>& inputs, const std::string& resultRoot);

// Fails with a UserError naming `input` and the file it is when it is the
// lock file below `resultRoot`, or any file of the result directories there
// (compared by device and inode, so also through a symbolic or hard link):
// the run replaces the files of those directories, and the names of its
// distribution files are known only once the questions are answered. Call it
// for every input, after checkTrajectoryFile.
void refuseInputThatTheRunWrites(const std::string& input, const std::string& resultRoot);

}  // namespace pulldist
