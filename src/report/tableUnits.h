// The units of the columns of the result tables, as the run record names
// them: lengths in the log's coordinate unit (Angstrom for a log that
// pulldist-convert wrote), energies in its energy unit, and what is formed
// from them.
#pragma once

#include <string>

namespace pulldist {

struct Units {
    explicit Units(const std::string& energyUnit)
        : energy(energyUnit), friction(energyUnit + " ns/Angstrom^2") {}

    std::string length = "Angstrom";
    std::string energy;
    std::string count = "1";  // counts, flags and ratios
    std::string speed = "Angstrom/ns";
    std::string friction;
    std::string diffusion = "Angstrom^2/ns";
    std::string temperature = "K";
};

}  // namespace pulldist
