// The sweeps of a counting pass, cut by the rule of statistics/sweepWorks.h,
// for estimators that follow each step of a sweep rather than its works at
// the bin edges (the PMF of the pulled coordinate): a sweep begins again at
// the first line of each input, where a line turns the other way, where a
// line's X1 lies more than half a bin width from the previous X2, and after a
// line that is not finite; a line of zero length continues the sweep under
// way. A sweep counts from the first edge of the range in its direction
// (x_0 forward, x_B reverse), its work there taken as 0, interpolated inside
// the step that crosses it; a sweep that starts inside the range has no work
// from that edge and is not followed.
//
// The follower tells its client, in line order: a sweep passed its first
// edge; each of its lines from then on with the work done since that edge
// before the line; where it passed the far edge of the range, with its work
// there; and that it ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "binning/positionBin.h"
#include "pass/countedSteps.h"

namespace pulldist {

// A line of a sweep that passed its first edge.
struct SweepLine {
    double X1, X2, work;
    double workBefore;  // done since the sweep's first edge, before this line
};

class SweepClient {
public:
    virtual ~SweepClient() = default;
    // A sweep of this direction (forward: the way the bin index grows) passed its first edge.
    virtual void sweepBegins(bool forward) = 0;
    virtual void sweepLine(const SweepLine& line) = 0;
    // The sweep passed the far edge of the range with `work` done since its first.
    virtual void sweepCrossedRange(double work) = 0;
    virtual void sweepEnds() = 0;
};

class SweepFollower final : public CountedStepObserver {
public:
    // The edges of `forward`'s bins (the start of each), then `end`, the
    // range's end as given (NaN: the last bin's own end), as the one-way
    // sweeps take them (statistics/rangeEdges.h).
    SweepFollower(const BinSet& forward, double end, SweepClient& client);

    void startFile(std::size_t file) override;
    void counted(const CountedSteps& steps) override;
    // The sweep under way ends (the end of the pass).
    void finish() { endSweep(); }

    // Sweeps that passed an edge after starting inside the range, not followed.
    std::int64_t startedInside(bool forward) const { return startedInside_[forward ? 0 : 1]; }

private:
    enum Direction : int { none = -1, undecided = 0, forward = 1, reverse = 2 };

    void line(const CountRecord& r, bool filedForward);
    void endSweep();
    void decide(Direction d);
    void passEdges(double X1, double X2, double work);

    SweepClient& client_;
    std::vector<double> edges_, oriented_;
    double orientation_, halfBin_;
    std::ptrdiff_t last_;

    Direction direction_ = none;
    double start_ = 0, lastX2_ = 0;
    double work_ = 0, reference_ = 0;
    bool followed_ = false;  // passed its first edge: its lines go to the client
    bool inside_ = false;    // started inside the range: noted at the first edge it passes
    std::ptrdiff_t next_ = -1;
    std::int64_t startedInside_[2] = {0, 0};
};

}  // namespace pulldist
