// The output is none of the files a conversion reads. It is compared by
// device and inode with every input, every .mdp and the NAMD configuration,
// so that no spelling of a name (./name, a symbolic or a hard link) lets the
// conversion replace a file it is made from with what it made of it.
#pragma once

#include <string>
#include <vector>

#include "convertCommandLine.h"

namespace pullconvert {

// Every file the request reads, in the order of the command line.
std::vector<std::string> filesReadBy(const Request& r);

// Throws InputError naming the output and the file it is.
void checkOutputIsNoInput(const Request& r);

}  // namespace pullconvert
