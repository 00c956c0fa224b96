// The readers a request names: one for each input file, or for each pair of
// GROMACS files, with the choices of the command line; and the NAMD settings
// from the configuration file and the command line.
#pragma once

#include <vector>

#include "convertCommandLine.h"
#include "restarts.h"

namespace pullconvert {

// Throws UsageError where the NAMD settings are incomplete.
std::vector<ReaderMaker> readersOf(const Request& r);

// The SMD settings: the command line's, else the configuration file's.
NamdSmd namdSettings(const Request& r);

}  // namespace pullconvert
