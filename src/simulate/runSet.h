// The files of one run as one set in its folder: which names the run
// writes, and which files of an earlier run's set it leaves behind. The set
// lists its names in a file of its own, so that a later run removes exactly
// the files an earlier run of this program wrote and no file of the user's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "simulatorOptions.h"

namespace pullsim {

// The list of the set, in the folder beside its files.
constexpr const char* setListName = ".pulldist-simulate-files";

// The names of the files the run writes, its list left out: FR.txt,
// exactPMF.txt, answers.txt and those of every --format.
std::vector<std::string> runFileNames(const Settings& s);

// Whether the program writes a file of this name in some run.
bool isSimulatorFileName(const std::string& name);

// The files in the folder, named as this program names its files, that the
// run does not write: those the earlier run's list names, and the others.
struct EarlierFiles {
    std::vector<std::string> listed;    // the earlier run's: they go with the commit
    std::vector<std::string> unlisted;  // the user's, or of a run that kept no list
};
EarlierFiles earlierFilesLeft(const std::string& dir, const std::vector<std::string>& names);

void writeSetList(std::FILE* out, const std::vector<std::string>& names);

// "a, b, c, d, e and 3 more", for a message.
std::string someOf(const std::vector<std::string>& names);

}  // namespace pullsim
