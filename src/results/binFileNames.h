// The names of the per-bin distribution files.
#pragma once

#include <string>
#include <vector>

#include "binning/positionBin.h"

namespace pulldist {

// "Bin_<start>_to_<end>_Angstrom.txt" for every position bin, bounds with 6
// significant digits. Where bins would share a name, each of them gets the
// fewest extra digits that make every name distinct; bins whose bounds agree
// to all 17 digits are told apart by their index.
std::vector<std::string> binFileNames(const BinSet& bins);

}  // namespace pulldist
