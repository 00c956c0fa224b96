// The two result directories of a run, below its result root.
#pragma once

#include <string>

#include "binning/positionBin.h"
#include "report/resultPaths.h"
#include "results/resultFile.h"

namespace pulldist {

// Both directories made ready for the run's files, the one place where that
// happens: created if missing, locked while `results` lives, cleared of the
// temporaries of dead runs (ResultSet::prepareDirectory). Before stage 1, so
// that a directory that cannot be used stops the run before its passes.
void prepareResultFolders(ResultSet& results);

// Refuses, before stage 1, a run whose distribution files (the bins of
// `forward`), summary or run record would meet what cannot take a file at
// its name (a directory, a FIFO, a device, a socket): the same OutputError
// that writing the file would end in after every pass. The tables' names are
// known only once the estimators finish; theirs are refused when written.
void refuseNamesInTheWay(const ResultSet& results, const BinSet& forward);

}  // namespace pulldist
