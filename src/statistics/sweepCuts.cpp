#include "statistics/sweepCuts.h"

#include <cmath>

#include "statistics/rangeEdges.h"

namespace pulldist {

SweepFollower::SweepFollower(const BinSet& forward, double end, SweepClient& client)
    : client_(client),
      edges_(RangeEdges(forward, end).all()),
      orientation_(!forward.bins.empty() && forward.bins.front().width < 0 ? -1.0 : 1.0),
      halfBin_(forward.bins.empty() ? 0 : std::fabs(forward.bins.front().width) / 2),
      last_(edges_.empty() ? -1 : static_cast<std::ptrdiff_t>(edges_.size()) - 1) {
    for (const double e : edges_) oriented_.push_back(orientation_ * e);
}

void SweepFollower::startFile(std::size_t) {
    endSweep();
}

void SweepFollower::counted(const CountedSteps& steps) {
    if (edges_.empty()) return;
    for (std::size_t k = 0; k < steps.size; ++k) line(steps[k], steps.forward(k));
}

void SweepFollower::endSweep() {
    if (followed_) client_.sweepEnds();
    direction_ = none;
    followed_ = inside_ = false;
    next_ = -1;
}

void SweepFollower::line(const CountRecord& r, bool filedForward) {
    const double X1 = r.X1, X2 = r.X2, work = r.work;
    if (!(std::isfinite(X1) && std::isfinite(X2) && std::isfinite(work))) {
        endSweep();
        return;
    }
    const double dX = X2 - X1;
    const Direction d = dX == 0 ? undecided : filedForward ? forward : reverse;
    if (direction_ != none) {
        const bool jumps = std::fabs(X1 - lastX2_) > halfBin_;
        const bool turns = d != undecided && direction_ != undecided && d != direction_;
        if (jumps || turns) endSweep();
    }
    if (direction_ == none) {
        direction_ = undecided;
        start_ = X1;
        work_ = reference_ = 0;
    }
    if (direction_ == undecided && d != undecided) decide(d);
    if (next_ >= 0) passEdges(X1, X2, work);
    if (followed_) client_.sweepLine(SweepLine{X1, X2, work, work_ - reference_});
    work_ = work_ + work;
    lastX2_ = X2;
}

void SweepFollower::decide(Direction d) {
    direction_ = d;
    const EdgeAhead ahead = firstEdgeAhead(oriented_, d == forward, orientation_ * start_);
    next_ = ahead.next;
    inside_ = !ahead.fromFirstEdge;
}

void SweepFollower::passEdges(double X1, double X2, double work) {
    const double u = orientation_ * X2;
    const bool up = direction_ == forward;
    while (next_ >= 0 && next_ <= last_ &&
           (up ? oriented_[static_cast<std::size_t>(next_)] <= u : oriented_[static_cast<std::size_t>(next_)] >= u)) {
        const std::size_t edge = static_cast<std::size_t>(next_);
        if (inside_) {
            ++startedInside_[up ? 0 : 1];
            next_ = -1;
            return;
        }
        const double cumulative = work_ + work * shareBeforeEdge(edges_[edge], X1, X2);
        const std::ptrdiff_t first = up ? 0 : last_, far = up ? last_ : 0;
        if (next_ == first) {
            reference_ = cumulative;
            followed_ = true;
            client_.sweepBegins(up);
        }
        if (next_ == far) client_.sweepCrossedRange(cumulative - reference_);
        next_ = up ? next_ + 1 : next_ - 1;
    }
    if (next_ > last_) next_ = -1;
}

}  // namespace pulldist
