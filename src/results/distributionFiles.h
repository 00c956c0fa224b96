// The per-bin distribution files: the forward and the reverse histogram of
// one position bin side by side, one entry per row.
#pragma once

#include "binning/positionBin.h"

namespace pulldist {

// velocity_distributions/Bin_<start>_to_<end>_Angstrom.txt for every bin:
// midpoint velocity, mean scaled work and count of each entry, forward then
// reverse. Returns the number of files that could not be written completely.
int writeVelocityDistributions(const BinSet& forward, const BinSet& reverse);

// work_distributions/Bin_<start>_to_<end>_Angstrom.txt for every bin:
// midpoint scaled work and count of each entry, forward then reverse.
int writeWorkDistributions(const BinSet& forward, const BinSet& reverse);

// The mean scaled work of a velocity entry: its steps' works over the sum of
// their displacement fractions, 0 where nothing was counted.
inline double meanScaledWork(const HistogramEntry& e) {
    return e.weight > 0 ? e.work / e.weight : 0;
}

}  // namespace pulldist
