// The two result directories of a run, below its result root.
#pragma once

#include <string>

#include "report/resultPaths.h"
#include "results/resultFile.h"

namespace pulldist {

// Both directories made ready for the run's files, the one place where that
// happens: created if missing, locked while `results` lives, cleared of the
// temporaries of dead runs (ResultSet::prepareDirectory). Before stage 1, so
// that a directory that cannot be used stops the run before its passes.
void prepareResultFolders(ResultSet& results);

}  // namespace pulldist
