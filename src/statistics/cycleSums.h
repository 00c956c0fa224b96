// The counted scaled works of the last pass grouped by whole pulling cycles
// (statistics/pullingCycles.h) and by input file, for errors that hold when the
// system remembers: the works of one cycle are correlated across its bins and
// between its two directions, those of different cycles nearly independent.
//
// Per cluster of consecutive cycles, bin and direction it keeps the sum S and
// the count n of the works that entered the work histogram and the mean (the
// steps of the summary's mean). At most clusterLimitFor(bins) clusters are
// kept: when a cycle would start one more, neighbouring clusters are merged in
// pairs and every cluster from then on holds twice as many cycles (the block
// length). A cluster of consecutive cycles is still a valid unit of the
// errors, and a longer one also absorbs what the system remembers from one
// cycle to the next. Each input's sums are kept apart as well, for the PMF of
// every input.
//
// It follows the records of the pass in line order, on the calling thread,
// so its sums are the same to the bit on any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pass/countedSteps.h"
#include "statistics/pullingCycles.h"

namespace pulldist {

// The sum and the count of the counted scaled works of one bin and direction
// in one cluster or input; the count as a double, exact to 2^53.
struct CellSums {
    double scaledWork = 0;
    double steps = 0;
};

class CycleSums final : public CountedStepObserver {
public:
    // `bins` position bins in each set, `inputs` files; `clusterLimit` a power
    // of two of at least 2.
    CycleSums(std::size_t bins, std::size_t inputs, std::size_t clusterLimit);
    CycleSums(std::size_t bins, std::size_t inputs) : CycleSums(bins, inputs, clusterLimitFor(bins)) {}

    void startFile(std::size_t file) override;
    void counted(const CountedSteps& steps) override;

    std::size_t bins() const { return bins_; }
    std::size_t inputs() const { return inputs_; }
    // Clusters begun, in the order of their cycles; each but the last holds
    // cyclesPerCluster() cycles, the last the rest.
    std::size_t clusters() const { return clusters_; }
    std::int64_t cyclesPerCluster() const { return cyclesPerCluster_; }
    std::int64_t cycles() const { return cycles_; }
    // Counted lines of zero length in a bin, which continue the cycle under way.
    std::int64_t zeroLengthLines() const { return zeroLengthLines_; }
    // Cycles with a counted step in the bin, in either direction.
    std::int64_t cyclesInBin(std::size_t bin) const { return cyclesInBin_[bin]; }
    // The sums of cluster c, or of input f: 2 * bins() cells, forward's bins
    // first, then reverse's, as the places of the bin table.
    const CellSums* cluster(std::size_t c) const { return cells_.data() + c * places(); }
    // The first and the last input whose cycles cluster c holds: the same
    // input but for the few clusters that span the end of one input.
    struct InputSpan {
        std::size_t first = 0, last = 0;
    };
    InputSpan inputsOfCluster(std::size_t c) const { return clusterInputs_[c]; }
    const CellSums* input(std::size_t f) const { return inputCells_.data() + f * places(); }

private:
    std::size_t places() const { return 2 * bins_; }
    void beginCycle();
    void mergePairs();

    std::size_t bins_;
    std::size_t inputs_;
    std::size_t clusterLimit_;
    std::vector<CellSums> cells_;       // clusters_ rows of places()
    std::vector<CellSums> inputCells_;  // inputs_ rows of places()
    std::vector<InputSpan> clusterInputs_;  // clusters_ of them
    std::vector<std::int64_t> cyclesInBin_;
    std::vector<std::int64_t> lastCycleInBin_;  // the cycle that last counted a step there, from 1
    std::size_t clusters_ = 0;
    std::int64_t cyclesPerCluster_ = 1;
    std::int64_t cycles_ = 0;
    std::int64_t zeroLengthLines_ = 0;
    CellSums* cluster_ = nullptr;  // the row of the cycle under way
    CellSums* input_ = nullptr;    // the row of the input under way
    std::size_t file_ = 0;         // the input under way
    CycleCounter counter_;
};

}  // namespace pulldist
