#include "statistics/pulledCoordinateSums.h"

#include <cmath>

#include "statistics/springOverlap.h"

namespace pulldist {

namespace {

// 1 / (a exp(x) + b), for the weights of whole sweeps, without overflow.
double inverseOf(double a, double x, double b) {
    if (x > 0) {
        const double e = std::exp(-x);
        return e / (a + b * e);
    }
    return 1 / (a * std::exp(x) + b);
}

}  // namespace

PulledCoordinateSums::PulledCoordinateSums(const BinSet& forward, const PulledGrid& grid, const SliceWeights& weights,
                                           std::size_t resamples, std::uint64_t seed)
    : grid_(grid),
      weights_in_(weights),
      follower_(forward, grid.end, *this),
      weights_(seed, resamples),
      samples_(grid.bins, 0.0),
      oneWay_(grid.bins, 0.0),
      both_(grid.bins, 0.0),
      steps_(grid.bins, 0.0),
      binTouched_(grid.bins, 0),
      sliceTouched_(grid.bins, 0),
      resampleFactors_(resamples, 0.0),
      resampleStepFactors_(resamples, 0.0) {
    for (PulledSums& s : sums_) {
        s.terms.assign(grid.bins, 0.0);
        s.squares.assign(grid.bins, 0.0);
        s.steps.assign(grid.bins, 0.0);
        s.resampledTerms.assign(grid.bins * resamples, 0.0);
        s.resampledSteps.assign(grid.bins * resamples, 0.0);
    }
}

double PulledCoordinateSums::bytesFor(std::size_t bins, std::size_t resamples) {
    const double b = static_cast<double>(bins), r = static_cast<double>(resamples);
    return 3 * (3 * b + 2 * b * r) * sizeof(double) + b * (4 * sizeof(double) + 2 * (sizeof(std::uint32_t) + 1)) +
           3 * r * sizeof(double);
}

void PulledCoordinateSums::sweepBegins(bool forward) {
    direction_ = forward ? 0 : 1;
    crossed_ = false;
    weights_.draw();
}

void PulledCoordinateSums::sweepLine(const SweepLine& line) {
    const std::ptrdiff_t slice = grid_.binOf((line.X1 + line.X2) / 2);
    if (slice < 0) return;
    const double z = pulledCoordinate(line.X1, line.X2, line.work, grid_.spring);
    if (!std::isfinite(z)) return;
    const std::size_t s = static_cast<std::size_t>(slice);
    if (!sliceTouched_[s]) {
        sliceTouched_[s] = 1;
        touchedSlices_.push_back(static_cast<std::uint32_t>(s));
    }
    steps_[s] += 1;
    const std::ptrdiff_t bin = grid_.binOf(z);
    if (bin < 0) return;  // z beyond the range: the slice's steps count it all the same
    const std::size_t j = static_cast<std::size_t>(bin);
    if (!binTouched_[j]) {
        binTouched_[j] = 1;
        touchedBins_.push_back(static_cast<std::uint32_t>(j));
    }
    const double work = line.workBefore + line.work / 2;
    samples_[j] += 1;
    oneWay_[j] += std::exp(weights_in_.logOneWay[direction_][s] - work / grid_.kT);
    if (weights_in_.both) {
        const double shift = direction_ == 1 ? weights_in_.freeEnergy / grid_.kT : 0;
        both_[j] += std::exp(weights_in_.logBoth[s] - work / grid_.kT - shift);
    }
}

void PulledCoordinateSums::sweepCrossedRange(double work) {
    crossed_ = true;
    total_ = work;
}

void PulledCoordinateSums::addSweep(PulledSums& into, const std::vector<double>& terms, double factor,
                                    double stepFactor, const std::vector<double>* resampleFactors,
                                    const std::vector<double>* resampleStepFactors) {
    const std::size_t bins = grid_.bins, R = resampleFactors_.size();
    ++into.sweeps;
    for (const std::uint32_t j : touchedBins_) {
        const double t = terms[j] * factor;
        into.terms[j] += t;
        into.squares[j] += t * t;
        for (std::size_t r = 0; r < R; ++r) {
            const double k = (*resampleFactors)[r];
            if (k != 0) into.resampledTerms[r * bins + j] += k * terms[j];
        }
    }
    for (const std::uint32_t s : touchedSlices_) {
        into.steps[s] += steps_[s] * stepFactor;
        for (std::size_t r = 0; r < R; ++r) {
            const double k = (*resampleStepFactors)[r];
            if (k != 0) into.resampledSteps[r * bins + s] += k * steps_[s];
        }
    }
}

void PulledCoordinateSums::sweepEnds() {
    const std::vector<double>& w = weights_.weights();
    addSweep(sums_[direction_], oneWay_, 1, 1, &w, &w);
    if (weights_in_.both && crossed_) {
        // The sweep's own weight among the whole sweeps of both directions:
        // the run's, and each resample's with its own ΔF and numbers.
        const SliceWeights& sw = weights_in_;
        const double kT = grid_.kT, nF = sw.forwardSweeps, nR = sw.reverseSweeps, dF = sw.freeEnergy;
        double factor, stepFactor;
        if (direction_ == 0) {
            factor = stepFactor = inverseOf(nR, -(total_ - dF) / kT, nF);
        } else {
            factor = inverseOf(nF, -(total_ + dF) / kT, nR);
            stepFactor = inverseOf(nR, (total_ + dF) / kT, nF);
        }
        for (std::size_t r = 0; r < w.size(); ++r) {
            const double rF = sw.resampledForward[r], rR = sw.resampledReverse[r], rdF = sw.resampledFreeEnergy[r];
            double a = 0, b = 0;
            if (w[r] != 0 && rF > 0 && rR > 0 && std::isfinite(rdF)) {
                if (direction_ == 0) {
                    a = b = inverseOf(rR, -(total_ - rdF) / kT, rF);
                } else {
                    // The terms carry exp(-ΔF/kT) of the run's ΔF.
                    a = inverseOf(rF, -(total_ + dF) / kT, rR * std::exp((rdF - dF) / kT));
                    b = inverseOf(rR, (total_ + rdF) / kT, rF);
                }
            }
            resampleFactors_[r] = w[r] * a;
            resampleStepFactors_[r] = w[r] * b;
        }
        addSweep(sums_[2], both_, factor, stepFactor, &resampleFactors_, &resampleStepFactors_);
    }
    for (const std::uint32_t j : touchedBins_) {
        oneWay_[j] = both_[j] = 0;
        binTouched_[j] = 0;
    }
    for (const std::uint32_t s : touchedSlices_) {
        steps_[s] = 0;
        sliceTouched_[s] = 0;
    }
    touchedBins_.clear();
    touchedSlices_.clear();
    crossed_ = false;
}

}  // namespace pulldist
