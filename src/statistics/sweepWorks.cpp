#include "statistics/sweepWorks.h"

#include <cmath>
#include <limits>

#include "statistics/rangeEdges.h"

namespace pulldist {

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
}  // namespace

SweepWorks::SweepWorks(const BinSet& forward, double kT, std::size_t resamples, std::uint64_t seed, bool ownThreads,
                       double end)
    : edges_(RangeEdges(forward, end).all()),
      orientation_(!forward.bins.empty() && forward.bins.front().width < 0 ? -1.0 : 1.0),
      halfBin_(forward.bins.empty() ? 0 : std::fabs(forward.bins.front().width) / 2),
      last_(edges_.empty() ? 0 : edges_.size() - 1),
      forwardWorks_(edges_.size(), kT, resamples, ownThreads, 0),
      reverseWorks_(edges_.size(), kT, resamples, ownThreads, last_),
      weights_(seed, forwardWorks_.resamples()) {
    held_.reserve(edges_.size());
    oriented_.reserve(edges_.size());
    for (const double e : edges_) oriented_.push_back(orientation_ * e);
}

void SweepWorks::startFile(std::size_t file) {
    endSweep(false);
    newPull_ = true;
    firstOfFile_ = true;
    file_ = file;
}

void SweepWorks::counted(const CountedSteps& steps) {
    if (edges_.empty()) return;
    const CountRecord* const records = steps.records;
    const std::size_t n = steps.size;
    std::size_t k = 0;
    while (k < n) {
        // Most lines go on with the sweep under way and pass no edge: their
        // work is added and nothing else happens, with the sweep's state in
        // registers. The tests fail for a step that is not finite (NaN or
        // infinite values make every comparison or difference fail), which
        // takes the full path below, as does every other line.
        const double ahead = ahead_, nextAt = nextAt_, halfBin = halfBin_;
        double work = work_, lastX2 = lastX2_;
        std::int64_t inBins = 0;
        for (; k < n; ++k) {
            const CountRecord& r = records[k];
            // One branch for the four tests, which are all cheap.
            const bool goesOn = (ahead * (r.X2 - r.X1) > 0) & (std::fabs(r.X1 - lastX2) <= halfBin) &
                                (ahead * r.X2 < nextAt) & (r.work - r.work == 0);
            if (!goesOn) break;
            inBins += r.bin >= 0;
            work = work + r.work;
            lastX2 = r.X2;
        }
        work_ = work;
        lastX2_ = lastX2;
        if (sweepSteps_) *sweepSteps_ += inBins;
        if (k == n) return;
        line(records[k], steps.forward(k));
        followFast();
        ++k;
    }
}

void SweepWorks::followFast() {
    // A sweep of known direction: the oriented coordinate it moves up, and
    // where on it the next edge lies. Otherwise no line takes the short way.
    if (direction_ == forward || direction_ == reverse) {
        ahead_ = direction_ == forward ? orientation_ : -orientation_;
        nextAt_ = next_ >= 0 ? ahead_ * edges_[static_cast<std::size_t>(next_)] : inf;
        sweepSteps_ = &(direction_ == forward ? forwardCounts_ : reverseCounts_).stepsInBins;
    } else {
        ahead_ = 0;
    }
}

void SweepWorks::line(const CountRecord& r, bool filedForward) {
    const double X1 = r.X1, X2 = r.X2, work = r.work;
    if (!(std::isfinite(X1) && std::isfinite(X2) && std::isfinite(work))) {
        // From here on the sweep's work is unknown, and so is the state the
        // next sweep starts from.
        endSweep(false);
        newPull_ = false;
        return;
    }
    if (r.bin >= 0) ++(filedForward ? forwardCounts_ : reverseCounts_).stepsInBins;
    const double dX = X2 - X1;
    const Direction d = dX == 0 ? undecided : filedForward ? forward : reverse;
    if (direction_ != none) {
        const bool jumps = std::fabs(X1 - lastX2_) > halfBin_;
        const bool turns = d != undecided && direction_ != undecided && d != direction_;
        // A jump starts a new pull; a turn goes on from where the last sweep
        // left the system.
        if (jumps || turns) {
            endSweep(!jumps);
            newPull_ = jumps;
        }
    }
    if (direction_ == none) beginSweep(X1);
    if (direction_ == undecided && d != undecided) decideDirection(d);
    if (next_ >= 0) passEdges(X1, X2, work);
    work_ = work_ + work;
    lastX2_ = X2;
}

void SweepWorks::beginSweep(double X1) {
    direction_ = undecided;
    start_ = X1;
    fresh_ = newPull_;
    holding_ = firstOfFile_;
    firstOfFile_ = false;
    held_.clear();
    work_ = 0;
    reference_ = 0;
    fromFirstEdge_ = false;
    next_ = -1;
}

void SweepWorks::decideDirection(Direction d) {
    direction_ = d;
    const EdgeAhead ahead = firstEdgeAhead(oriented_, d == forward, orientation_ * start_);
    next_ = ahead.next;
    fromFirstEdge_ = ahead.fromFirstEdge;
}

void SweepWorks::passEdges(double X1, double X2, double work) {
    const double u = orientation_ * X2;
    if (direction_ == forward) {
        while (next_ >= 0 && next_ <= static_cast<std::ptrdiff_t>(last_) &&
               oriented_[static_cast<std::size_t>(next_)] <= u) {
            atEdge(static_cast<std::size_t>(next_), X1, X2, work);
            next_ = next_ < 0 ? -1 : next_ + 1;
        }
        if (next_ > static_cast<std::ptrdiff_t>(last_)) next_ = -1;
    } else {
        while (next_ >= 0 && oriented_[static_cast<std::size_t>(next_)] >= u) {
            atEdge(static_cast<std::size_t>(next_), X1, X2, work);
            next_ = next_ < 0 ? -1 : next_ - 1;
        }
    }
}

void SweepWorks::atEdge(std::size_t edge, double X1, double X2, double work) {
    if (!fromFirstEdge_) {
        // It started inside the range: noted once, and followed no further.
        ++(direction_ == forward ? forwardCounts_ : reverseCounts_).startedInside;
        next_ = -1;
        return;
    }
    const double cumulative = work_ + work * shareBeforeEdge(edges_[edge], X1, X2);
    OneWayWorks& works = direction_ == forward ? forwardWorks_ : reverseWorks_;
    const std::size_t first = direction_ == forward ? 0 : last_;
    if (edge == first) {
        reference_ = cumulative;
        ++(direction_ == forward ? forwardCounts_ : reverseCounts_).sweeps;
        if (!holding_) resampleSweep(works);
        if (sink_) sink_->started(file_, direction_ == forward, start_);
    }
    // A new pull, started from equilibrium, is estimated from its own start;
    // a sweep that began at a turn, from a state the turn left far from
    // equilibrium, from the first edge, where it has come close to the
    // steady state of the pull.
    if (holding_) {
        held_.push_back({edge, cumulative});
    } else {
        works.add(edge, fresh_ ? cumulative : cumulative - reference_, cumulative - reference_);
    }
    if (sink_) sink_->reached(edge, cumulative - reference_);
}

void SweepWorks::resampleSweep(OneWayWorks& works) {
    weights_.draw();
    works.startSweep(weights_.weights().data());
}

void SweepWorks::handOverFirstOfFile(bool newPull) {
    if (!holding_) return;
    holding_ = false;
    if (held_.empty()) return;
    // No other sweep came between: the works reach the sums, and the weights
    // are drawn, in the order of the sweeps, as they would have been.
    OneWayWorks& works = direction_ == forward ? forwardWorks_ : reverseWorks_;
    resampleSweep(works);
    for (const auto& [edge, cumulative] : held_) {
        works.add(edge, newPull ? cumulative : cumulative - reference_, cumulative - reference_);
    }
    held_.clear();
}

void SweepWorks::noteReach() {
    if (!fromFirstEdge_ || (direction_ != forward && direction_ != reverse)) return;
    if (sink_) sink_->ended(lastX2_);
    double& farthest = (direction_ == forward ? forwardCounts_ : reverseCounts_).farthest;
    // The sweep moves up the oriented coordinate when forward, down when reverse.
    const double ahead = direction_ == forward ? orientation_ : -orientation_;
    if (!(ahead * lastX2_ <= ahead * farthest)) farthest = lastX2_;
}

OneWayResult SweepWorks::result() {
    // The pass is over: the sweep under way ended with the last file.
    handOverFirstOfFile(true);
    noteReach();
    OneWayResult out;
    out.forward = forwardCounts_;
    out.reverse = reverseCounts_;
    out.forward.rows = forwardWorks_.estimates(edges_);
    out.reverse.rows = reverseWorks_.estimates(edges_);
    out.resamples = forwardWorks_.resamples();
    if (out.onlyForward()) out.forward.resampledVariances = forwardWorks_.resampledVariances();
    if (out.onlyReverse()) out.reverse.resampledVariances = reverseWorks_.resampledVariances();
    return out;
}

}  // namespace pulldist
