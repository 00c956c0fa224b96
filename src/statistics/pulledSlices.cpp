#include "statistics/pulledSlices.h"

#include <cmath>
#include <limits>

#include "binning/histogram.h"
#include "statistics/rangeEdges.h"
#include "statistics/springOverlap.h"

namespace pulldist {

namespace {

constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// log(exp(a) + exp(b)), either of them -inf.
double logSum(double a, double b) {
    if (a == minusInfinity) return b;
    if (b == minusInfinity) return a;
    const double top = a > b ? a : b;
    return top + std::log(std::exp(a - top) + std::exp(b - top));
}

}  // namespace

PulledGrid::PulledGrid(const BinSet& forward, double end_, double kT_, double spring_)
    : bins(forward.bins.size()),
      start(forward.bins.empty() ? 0 : forward.bins.front().start),
      width(forward.bins.empty() ? 0 : forward.bins.front().width),
      kT(kT_),
      spring(spring_),
      end(end_),
      edges(RangeEdges(forward, end_).all()) {}

std::ptrdiff_t PulledGrid::binOf(double x) const {
    return entryOf((x - start) / width, bins);
}

PulledSlices::PulledSlices(const BinSet& forward, const PulledGrid& grid, std::size_t resamples, std::uint64_t seed)
    : grid_(grid),
      follower_(forward, grid.end, *this),
      weights_(seed, resamples),
      wholeSweeps_{WorkCells(grid.kT, resamples), WorkCells(grid.kT, resamples)} {
    for (Slices& s : slices_) {
        s.steps.assign(grid.bins, 0.0);
        s.sweeps.assign(grid.bins, 0.0);
        s.shift.assign(grid.bins, 0.0);
        s.boltzmann.assign(grid.bins, 0.0);
        s.squares.assign(grid.bins, 0.0);
        s.lastSweep.assign(grid.bins, -1);
    }
}

double PulledSlices::bytesFor(std::size_t bins, std::size_t resamples) {
    return 2 * (static_cast<double>(bins) * 6 * sizeof(double) + WorkCells::bytesFor(resamples)) +
           static_cast<double>(resamples) * sizeof(double);
}

void PulledSlices::sweepBegins(bool forward) {
    direction_ = forward ? 0 : 1;
    ++sweep_;
    crossed_ = false;
    weights_.draw();
}

void PulledSlices::sweepLine(const SweepLine& line) {
    const std::ptrdiff_t slice = grid_.binOf((line.X1 + line.X2) / 2);
    if (slice < 0 || !std::isfinite(pulledCoordinate(line.X1, line.X2, line.work, grid_.spring))) return;
    Slices& s = slices_[direction_];
    const std::size_t i = static_cast<std::size_t>(slice);
    const double work = line.workBefore + line.work / 2;  // at the step's midpoint, where its z is
    // The Boltzmann sums about the smallest work of the slice so far: every
    // term at most 1, as the one-way sums keep theirs.
    if (s.steps[i] == 0) {
        s.shift[i] = work;
    } else if (work < s.shift[i]) {
        const double lower = std::exp(-(s.shift[i] - work) / grid_.kT);
        s.boltzmann[i] *= lower;
        s.squares[i] *= lower * lower;
        s.shift[i] = work;
    }
    const double factor = std::exp(-(work - s.shift[i]) / grid_.kT);
    s.boltzmann[i] += factor;
    s.squares[i] += factor * factor;
    s.steps[i] += 1;
    if (s.lastSweep[i] != sweep_) {
        s.lastSweep[i] = sweep_;
        s.sweeps[i] += 1;
    }
}

void PulledSlices::sweepCrossedRange(double work) {
    crossed_ = true;
    total_ = work;
}

void PulledSlices::sweepEnds() {
    if (crossed_) wholeSweeps_[direction_].add(total_, weights_.weights().data());
    crossed_ = false;
}

SliceWeights PulledSlices::weights() {
    follower_.finish();
    SliceWeights w;
    const double kT = grid_.kT;
    const std::size_t resamples = weights_.weights().size();
    for (int d = 0; d < 2; ++d) {
        const Slices& s = slices_[d];
        w.logOneWay[d].assign(grid_.bins, minusInfinity);
        for (std::size_t i = 0; i < grid_.bins; ++i) {
            if (s.steps[i] == 0) continue;
            // 1 / (sweeps × mean exp(-W/kT)) = steps / (sweeps × sum exp(-(W - shift)/kT)) × exp(shift/kT).
            w.logOneWay[d][i] = std::log(s.steps[i]) - std::log(s.sweeps[i]) - std::log(s.boltzmann[i]) + s.shift[i] / kT;
        }
    }
    w.forwardSweeps = wholeSweeps_[0].empty() ? 0 : wholeSweeps_[0].total(0);
    w.reverseSweeps = wholeSweeps_[1].empty() ? 0 : wholeSweeps_[1].total(0);
    w.both = w.forwardSweeps > 0 && w.reverseSweeps > 0;
    w.freeEnergy = notANumber;
    w.logBoth.assign(grid_.bins, minusInfinity);
    if (!w.both) return w;
    w.freeEnergy = bennettFreeEnergy(wholeSweeps_[0], wholeSweeps_[1], 0, kT);
    for (std::size_t r = 0; r < resamples; ++r) {
        w.resampledFreeEnergy.push_back(bennettFreeEnergy(wholeSweeps_[0], wholeSweeps_[1], 1 + r, kT));
        w.resampledForward.push_back(wholeSweeps_[0].total(1 + r));
        w.resampledReverse.push_back(wholeSweeps_[1].total(1 + r));
    }
    // The bidirectional weight of a slice: 1 / exp(-(G_slice - G_first)/kT),
    // from the forward sweeps' mean Boltzmann factor and the reverse ones'
    // (relative to the last edge, so shifted by ΔF), each weighed by its
    // effective number of steps. Any positive weight keeps the estimate
    // consistent; this one is close to the best.
    for (std::size_t i = 0; i < grid_.bins; ++i) {
        double logMean = minusInfinity, effective = 0;
        for (int d = 0; d < 2; ++d) {
            const Slices& s = slices_[d];
            if (s.steps[i] == 0) continue;
            const double logAverage = std::log(s.boltzmann[i]) - s.shift[i] / kT - std::log(s.steps[i]) -
                                      (d == 1 ? w.freeEnergy / kT : 0);
            const double n = s.boltzmann[i] * s.boltzmann[i] / s.squares[i];
            logMean = logSum(logMean, std::log(n) + logAverage);
            effective += n;
        }
        if (effective > 0) w.logBoth[i] = -(logMean - std::log(effective));
    }
    return w;
}

}  // namespace pulldist
