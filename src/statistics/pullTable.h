// The table of the pulls, work_distributions/pullWorks.txt: one row per
// sweep that passed the first edge of the range in its direction, with its
// input, its direction, where it started and ended, whether it reached the
// last edge, and its work at every edge (relative to the first edge it
// passed; NaN at the edges it did not reach), as an engine's work arrays or
// a numpy user's matrix of pulls by edges.
//
// The rows are made as the sweeps end, in line order, and spooled to a
// temporary file of fixed-size records, so that the memory is one row
// however many pulls the log holds; the writer reads them back in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "report/resultTable.h"

namespace pulldist {

constexpr const char* pullWorksFileName = "pullWorks.txt";

// What follows a sweep's works edge by edge (statistics/sweepWorks.h tells it).
class SweepSink {
public:
    virtual ~SweepSink() = default;
    // A sweep of input `file` passes its first edge; it started at `start`.
    virtual void started(std::size_t file, bool forward, double start) = 0;
    // Its work at `edge`, relative to the first edge.
    virtual void reached(std::size_t edge, double work) = 0;
    // It ends at `end`.
    virtual void ended(double end) = 0;
};

class PullTable final : public SweepSink {
public:
    explicit PullTable(std::size_t edges);
    ~PullTable() override;
    PullTable(const PullTable&) = delete;
    PullTable& operator=(const PullTable&) = delete;

    void started(std::size_t file, bool forward, double start) override;
    void reached(std::size_t edge, double work) override;
    void ended(double end) override;

    std::int64_t pulls() const { return pulls_; }
    // The table holds at most this many works (pulls × edges): some 16
    // bytes of text each, 0.5 GB in all; beyond, it is not written.
    static constexpr double mostWorks = 32.0 * 1024 * 1024;
    bool tooLarge() const { return tooLarge_; }

    // The table over `edges` (x of each), its rows read back from the spool.
    ResultTable table(const std::vector<double>& edges, const std::string& energyUnit);

    // The bytes of one row while it is under way, for the memory budget.
    static double bytesFor(std::size_t edges);

private:
    void spool();
    bool readRow(std::size_t i);

    std::size_t edges_;
    std::FILE* spool_ = nullptr;
    bool open_ = false;
    std::int64_t pulls_ = 0;
    // The row under way, and the one read back.
    std::int64_t file_ = 0;
    bool forward_ = true, reachedEnd_ = false;
    double start_ = 0, end_ = 0;
    std::vector<double> works_;
    bool failed_ = false;    // the spool could not be written: no table
    bool tooLarge_ = false;  // more works than mostWorks: no more are spooled, no table
};

}  // namespace pulldist
