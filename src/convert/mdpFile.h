// The pull settings of one coordinate in a GROMACS .mdp file: `key = value`
// lines, ';' starting a comment, '-' and '_' alike in keys. GROMACS 5.1 and
// later give type and geometry per coordinate (pull-coord1-type); 5.0 gave
// them for all coordinates (pull, pull-geometry).
#pragma once

#include <string>

namespace pullconvert {

struct PullCoordinate {
    std::string file;      // the .mdp it came from
    std::string prefix;    // "pull-coord1-", for messages
    std::string type = "umbrella";
    std::string geometry = "distance";
    double k = 0;          // kJ/mol/nm^2, or kJ/mol/rad^2 for an angle
    double rate = 0;       // nm/ps or deg/ps
    double init = 0;       // lambda at t = 0, nm or deg
    bool haveK = false, haveInit = false;
    bool start = false;    // pull-coord-start = yes: init is added to the coordinate's value at the start
    bool angle() const;    // geometry angle, angle-axis or dihedral: values in degrees
    // An umbrella pull whose spring constant the .mdp gives: x and lambda
    // are then one f/k apart.
    bool onSpring() const;
};

// Throws InputError naming the file and the line of a value that does not read.
PullCoordinate readPullCoordinate(const std::string& path, int coordinate);

// Throws InputError naming the file and the coordinate unless its reference
// moves at a constant rate on a spring or constraint: the pulling work that
// pulldist bins needs both (an umbrella window at rate 0 carries none).
void requirePulledAtConstantRate(const PullCoordinate& pull);

// The temperature of the run, ref-t, where every coupling group has the same
// one; NaN where the file sets none or several.
double runTemperature(const std::string& path);

}  // namespace pullconvert
