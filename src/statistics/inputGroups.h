// The PMF of some of the inputs alone, with its error clustered on their own
// cycles: of one replica against the others, or of the inputs pulled at one
// speed. The means come from the inputs' own sums; the error from the
// clusters of cycles that belong to those inputs only (a cluster that spans
// the end of one of them and the start of another input is left out, at
// most one at each such end).
#pragma once

#include <cstddef>
#include <vector>

#include "statistics/cycleErrors.h"
#include "statistics/cycleSums.h"

namespace pulldist {

// Which inputs a group holds, by their place among the inputs.
using InputGroup = std::vector<bool>;

// The group of input f alone, or of every input but f.
InputGroup inputAlone(std::size_t inputs, std::size_t f);
InputGroup allInputsBut(std::size_t inputs, std::size_t f);

// PMF_wMean of the group's counted steps at the B + 1 edges, and its error
// clustered on the group's cycles (NaN below two clusters with a counted step).
struct GroupPmf {
    std::vector<double> pmf;
    std::vector<double> error;
};
GroupPmf pmfOfInputs(const CycleSums& sums, const InputGroup& group);

}  // namespace pulldist
