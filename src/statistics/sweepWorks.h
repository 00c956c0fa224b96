// The sweeps of the last counting pass and the works they carry to the bin
// edges, for the free energy of one-way pulls.
//
// A sweep is a maximal run of consecutive lines in one direction. It begins
// again at the first line of each input, where a line turns the other way,
// where a line does not continue the previous one (its X1 lies more than half
// a bin width from the previous X2: a new pull from the same end), and after
// a line whose coordinates or work are not finite. A line of zero length has
// no direction of its own and continues the sweep under way. Every line of a
// sweep adds its work, wherever it lies: in a bin, across an edge or outside
// the range. At each edge it passes, a sweep's cumulative work is
// interpolated linearly inside the step that crosses the edge.
//
// A forward sweep (the way the bin index grows) counts from the first edge
// of the range, a reverse one from the last: its work W(x_i) at edge x_i is
// that done since it passed that edge, at every edge it passes after it, up
// to where it ends (a sweep that ends early gives its works to the edges it
// reached). A sweep that starts inside the range (a log or a file that begins
// in the middle of a pull) has no work from that first edge; it is counted
// as such and left out.
//
// The estimates take a new pull (a sweep that begins a file, or after a
// jump) from its own start, where it started from equilibrium, however far
// before the first edge: by then a system that remembers slowly lags behind
// the pull, and Jarzynski's equality does not hold from there. A sweep that
// begins where the one before it turned starts from what the turn left, far
// from equilibrium; it is taken from the first edge, where it has come close
// to the steady state of the pull.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "pass/countedSteps.h"
#include "binning/positionBin.h"
#include "statistics/oneWayEstimates.h"
#include "statistics/poissonWeights.h"
#include "statistics/pullTable.h"

namespace pulldist {

// What one direction's sweeps gave.
struct OneWayDirection {
    std::vector<OneWayEstimate> rows;  // at every edge, x_0 first
    std::int64_t sweeps = 0;           // that passed the first edge of the range in this direction
    std::int64_t startedInside = 0;    // sweeps left out: they passed an edge but started inside the range
    std::int64_t stepsInBins = 0;      // lines of this direction whose steps lay in a position bin
    // For the direction of one-way pulls only: the variance of the works in
    // every resample at every edge (OneWayWorks::resampledVariances), for
    // the friction of one-way pulls; empty otherwise.
    std::vector<double> resampledVariances;
    // The farthest x that a sweep counted from the first edge came to: NaN
    // without one.
    double farthest = std::numeric_limits<double>::quiet_NaN();
};

struct OneWayResult {
    OneWayDirection forward, reverse;
    std::size_t resamples = 0;  // of each estimate's bootstrap

    // Every step that lay in a position bin went the one way: one-way pulls;
    // with no step in any bin (every line longer than a bin), every step
    // that started in the range (`startedInRange`: +1 forward, -1 reverse,
    // 0 both ways or none).
    int startedInRange = 0;
    bool onlyForward() const {
        return forward.stepsInBins > 0 ? reverse.stepsInBins == 0 : reverse.stepsInBins == 0 && startedInRange > 0;
    }
    bool onlyReverse() const {
        return reverse.stepsInBins > 0 ? forward.stepsInBins == 0 : forward.stepsInBins == 0 && startedInRange < 0;
    }
};

class SweepWorks : public CountedStepObserver {
public:
    // The edges are those of `forward` (start of every bin, then the end of
    // the last); kT in the energy unit of the log's work, or 0 without a
    // temperature; the Poisson weights of the bootstrap come from `seed`.
    // With `ownThreads` the resamples of each direction are summed on a
    // thread of their own (for a pass on several threads, whose calling
    // thread sets the pace); the results are the same to the bit.
    // The last edge is `end`, the range's end as given (statistics/rangeEdges.h);
    // NaN: the set's own last edge.
    SweepWorks(const BinSet& forward, double kT, std::size_t resamples, std::uint64_t seed, bool ownThreads = false,
               double end = std::numeric_limits<double>::quiet_NaN());

    void startFile(std::size_t file) override;
    void counted(const CountedSteps& steps) override;

    // Each sweep counted from the first edge also goes to `sink`, edge by
    // edge (the table of the pulls).
    void followedBy(SweepSink* sink) { sink_ = sink; }

    // The estimates of both directions once the pass is over.
    OneWayResult result();

private:
    enum Direction : int { none = -1, undecided = 0, forward = 1, reverse = 2 };

    void line(const CountRecord& r, bool filedForward);
    // The sweep under way ends: by a turn, or otherwise (a jump to a new
    // pull, the file's end, a step that is not finite).
    void endSweep(bool turned) {
        handOverFirstOfFile(!turned);
        noteReach();
        direction_ = none;
        ahead_ = 0;
    }
    // The works of a file's first sweep, held until it ends: a log of
    // one-way pulls goes on with a new pull, a log back and forth turns, and
    // only then is it known whether the sweep is taken from its own start.
    void handOverFirstOfFile(bool newPull);
    void resampleSweep(OneWayWorks& works);
    // How far the sweep under way came, for its direction's farthest x.
    void noteReach();
    void beginSweep(double X1);
    void decideDirection(Direction d);
    void passEdges(double X1, double X2, double work);
    void atEdge(std::size_t edge, double X1, double X2, double work);
    void followFast();

    // Edge i of the range and the same times the sign of the bin width: a
    // forward sweep moves up this oriented coordinate, a reverse one down.
    std::vector<double> edges_, oriented_;
    double orientation_;  // +1 or -1
    double halfBin_;
    std::size_t last_;    // the index of the last edge

    OneWayWorks forwardWorks_, reverseWorks_;
    OneWayDirection forwardCounts_, reverseCounts_;
    SweepWeights weights_;  // the Poisson weights of the sweep under way

    // The sweep under way.
    Direction direction_ = none;
    double start_ = 0, lastX2_ = 0;
    double work_ = 0;       // since its first line
    double reference_ = 0;  // its work where it passed the first edge of the range
    bool fromFirstEdge_ = false;
    bool fresh_ = true;                                 // it is a new pull, after a jump back
    bool newPull_ = true;                               // the next sweep will be
    bool firstOfFile_ = false;                          // the next sweep begins a file
    bool holding_ = false;                              // the sweep under way began its file: its works are held
    std::vector<std::pair<std::size_t, double>> held_;  // its edges and cumulative works there
    std::ptrdiff_t next_ = -1;  // the next edge it will pass, -1 none

    // The short way for a line that goes on with the sweep and passes no
    // edge: the sweep's direction on the coordinate (+1 or -1; 0 while no
    // sweep of known direction is under way), where its next edge lies on
    // it, and its direction's count of steps in bins.
    double ahead_ = 0, nextAt_ = 0;
    std::int64_t* sweepSteps_ = nullptr;

    SweepSink* sink_ = nullptr;
    std::size_t file_ = 0;
};

}  // namespace pulldist
