// The pull coordinates that GROMACS's pull files hold, and the one that is
// converted. A legend "K" names coordinate K's column; GROMACS writes legends
// only when a file holds more than one data set, so a file without legends
// holds one column per coordinate. And the units FR.txt gets from them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "records.h"
#include "xvgTable.h"

namespace pullconvert {

constexpr double degreesPerRadian = 180 / M_PI;

// The coordinates of a pullf: its legends that are whole numbers, or 1 to
// the number of its columns where it has no legends.
std::vector<int> coordinatesIn(const XvgTable& pullf);

// The coordinate to convert: the one asked for (requested > 0), or the only
// one the files hold. Files of several coordinates without --coord are an
// InputError that lists them (and those that move by the .mdp, where given).
int chooseCoordinate(const XvgTable& pullf, int requested, const std::string& mdp);

// The column (counted from 0 after the time) with this legend;
// t.legends().size() where none has it.
std::size_t legendColumn(const XvgTable& t, const std::string& legend);

// The column with this legend in a file that has legends; an InputError
// naming the file and its legends where none has it.
std::size_t namedColumn(const XvgTable& t, const std::string& legend);

// The force column of coordinate k; an InputError where the file has none.
std::size_t forceColumn(const XvgTable& pullf, int k);

// A finding of `kind` (totalWork, otherCoordinatesMove) on the pull
// coordinate converted and the `others` that move, as the report names
// GROMACS's coordinates and the option that chooses one.
Finding coordinatesFinding(FindingKind kind, const std::string& subject, int coordinate,
                           const std::vector<double>& others);

// nm and kJ/mol into Angstrom and kcal/mol, unless `native`; an angle stays in
// degrees, its force per radian turned into one per degree.
Units gromacsUnits(bool angle, bool native);

// "none", or "\"1\", \"1 ref\"".
std::string listedLegends(const std::vector<std::string>& names);

}  // namespace pullconvert
