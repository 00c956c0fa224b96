// Pulling cycles, the unit of statistics of a back-and-forth pull: a cycle
// begins at the first line of each input and at every line filed forward
// that follows a line filed reverse. A line of zero length (lambda printed
// with fewer digits than it moves per line) has no direction: it neither
// begins a cycle nor ends the reverse sweep before it, so that a log and the
// same log without such lines hold the same cycles. One cycle thus holds a sweep
// the way the bins run and the sweep back, and the works of all its bins and
// of both directions are correlated through whatever the system remembers;
// successive cycles are nearly independent. The reading pass leaves out the
// first cycles of every input by this rule, and the cycle sums of the last
// pass group the counted works by it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pulldist {

// Follows the lines of one input in order and tells which begin a cycle.
class CycleCounter {
public:
    // A new input: its first line begins its first cycle.
    void startFile() {
        cycles_ = 0;
        lastWasReverse_ = false;
    }
    // The next line, filed forward or not, of zero length or not; true when
    // it begins a cycle. The first line of an input begins one whatever it is.
    bool next(bool isForward, bool zeroLength) {
        if (zeroLength) {
            const bool first = cycles_ == 0;
            if (first) ++cycles_;
            return first;
        }
        const bool begins = cycles_ == 0 || (isForward && lastWasReverse_);
        if (begins) ++cycles_;
        lastWasReverse_ = !isForward;
        return begins;
    }
    // Cycles begun in this input so far.
    std::int64_t cycles() const { return cycles_; }

private:
    std::int64_t cycles_ = 0;
    bool lastWasReverse_ = false;
};

// The clusters of whole cycles the last pass keeps at most: when the cycles
// outgrow them, neighbouring clusters are merged in pairs, so a cluster holds
// 1, 2, 4, ... consecutive cycles and the memory does not grow with the log.
// Each cluster holds a sum and a count per bin and direction (16 bytes each);
// with very many bins the limit halves until the clusters fit in 256 MiB, but
// never below 64.
constexpr std::size_t mostClusters = 1024;
constexpr std::size_t fewestClusterLimit = 64;
constexpr double clusterMemoryLimit = 256.0 * 1024 * 1024;
constexpr double clusterCellBytes = 16;

inline std::size_t clusterLimitFor(std::size_t bins) {
    std::size_t limit = mostClusters;
    while (limit > fewestClusterLimit &&
           static_cast<double>(limit) * 2 * static_cast<double>(bins) * clusterCellBytes > clusterMemoryLimit) {
        limit /= 2;
    }
    return limit;
}

}  // namespace pulldist
