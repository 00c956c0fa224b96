// The rows of the summary, work_distributions/workPeaksAndAverages.txt, as
// numbers: per position bin its start, the two running estimates of the
// potential of mean force there and the work statistics of both directions.
// Row i shows the PMF at the start of bin i: the sum over the bins before it
// of half the forward-minus-reverse difference of the mean works (PMF_wMean)
// and of the modal works (PMF_wMode). The results' writer only formats them.
#pragma once

#include <cstddef>
#include <functional>

#include "binning/positionBin.h"

namespace pulldist {

struct SummaryRow {
    double start = 0;
    double pmfMean = 0, pmfMode = 0;
    double forwardMean = 0, forwardError = 0, forwardSkewness = 0;
    double reverseMean = 0, reverseError = 0, reverseSkewness = 0;
};

struct SummaryRows {
    std::size_t rows = 0;
    // Row i, for i = 0, 1, ... in that order (the running sums start again at 0).
    std::function<void(std::size_t i, SummaryRow& row)> makeRow;
};

// Over the two sets, which must outlive the rows.
SummaryRows summaryRowsOf(const BinSet& forward, const BinSet& reverse);

}  // namespace pulldist
