// A result table (report/resultTable.h) written to its file in the work
// directory: a header line of its column names, then its rows as the table
// makes them, cells two blanks apart, reals in their shortest text that
// reads back, counts as integers. It formats, and computes nothing.
#pragma once

#include "report/resultTable.h"
#include "results/resultFile.h"

namespace pulldist {

void writeTable(ResultSet& results, const ResultTable& table);

}  // namespace pulldist
