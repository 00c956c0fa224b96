// The summary file: per position bin its start, the two running estimates of
// the potential of mean force there, and the work statistics of both
// directions.
#pragma once

#include "report/resultPaths.h"
#include "results/resultFile.h"
#include "statistics/summaryRows.h"

namespace pulldist {

// work_distributions/workPeaksAndAverages.txt, its rows as statistics/
// summaryRows.h makes them, each real in %.18g, to its temporary in
// `results`, into the work_distributions directory that prepareResultFolders
// made ready.
void writePmfSummary(ResultSet& results, const SummaryRows& rows);

}  // namespace pulldist
