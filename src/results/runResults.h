// Every result file of a run, written to its temporary: the distribution
// files of both directories, the summary, the tables the estimators of the
// last pass finished into, in their order, and the run record.
#pragma once

#include <string>
#include <vector>

#include "binning/positionBin.h"
#include "report/resultTable.h"
#include "results/resultFile.h"
#include "statistics/summaryRows.h"

namespace pulldist {

// Into the result directories that prepareResultFolders made ready. The
// velocity distributions are written on threads of their own beside the
// rest. The files wait in `results` for its commit().
void writeRunResults(ResultSet& results, const BinSet& forward, const BinSet& reverse, const SummaryRows& summary,
                     const std::vector<ResultTable>& tables, const std::string& runRecord);

}  // namespace pulldist
