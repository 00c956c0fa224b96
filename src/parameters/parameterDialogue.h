// The questions of a run, asked on the console, in their order.
#pragma once

#include "parameters/dialogue.h"
#include "parameters/runParameters.h"

namespace pulldist {

// After an opening empty line: the range, the number of position bins, the
// time step in femtoseconds and the two histogram sizes; then the bin size
// line, "\n Bin size = " with %.6g and two line ends.
void askGeometry(Dialogue& dialogue, RunParameters& parameters);

// The number of stages, asked again (after a line end each time) while the
// answer is below 3, then one fraction of the peak count per middle stage.
void askStages(Dialogue& dialogue, RunParameters& parameters);

}  // namespace pulldist
