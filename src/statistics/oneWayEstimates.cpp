#include "statistics/oneWayEstimates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/resampleSums.h"
#include "statistics/resampling.h"

namespace pulldist {

namespace {
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The Boltzmann sums about `shift` of an edge whose shift moves down to
// `work`: every earlier term exp(-(W - shift)/kT) becomes exp(-(W - work)/kT).
double lowered(double shift, double work, double kT) {
    return std::exp(-(shift - work) / kT);
}

// Welford's updates of the mean and of the sums of the second and third
// powers of the deviations, so that nothing cancels however far the works
// lie from 0; those of C the same, without the third.
void addMoments(EdgeWorkSums& e, double work, double fromStart) {
    const double before = static_cast<double>(e.sweeps);
    e.sweeps += 1;
    const double n = static_cast<double>(e.sweeps);
    const double delta = work - e.mean;
    const double deltaN = delta / n;
    const double term = delta * deltaN * before;
    e.mean = e.mean + deltaN;
    e.m3 = e.m3 + term * deltaN * (n - 2) - 3 * deltaN * e.m2;
    e.m2 = e.m2 + term;
    const double deltaC = fromStart - e.meanFromStart;
    const double deltaCN = deltaC / n;
    e.meanFromStart = e.meanFromStart + deltaCN;
    e.m2FromStart = e.m2FromStart + deltaC * deltaCN * before;
}

// The cumulant estimate from a mean and a variance.
double cumulant(double mean, double variance, double kT) {
    return mean - variance / (2 * kT);
}

// The variance (divisor m - 1) of a resample's m works from its sums of
// W - first and of its square; 0 where rounding leaves the spread of nearly
// equal works below 0. The cumulant estimate and the one-way friction take
// the same.
double resampleVariance(double m, double sum, double square) {
    const double spread = square - sum * (sum / m);
    return (spread > 0 ? spread : 0) / (m - 1);
}

// -kT ln(boltzmann / count) + shift: the exponential average of `count`
// works whose Boltzmann factors about `shift` sum to `boltzmann`.
double exponentialAverage(double shift, double boltzmann, double count, double kT) {
    return shift - kT * std::log(boltzmann / count);
}
}  // namespace

OneWayWorks::OneWayWorks(std::size_t edges, double kT, std::size_t resamples, bool ownThread, std::size_t reference)
    : kT_(kT),
      reference_(reference < edges ? reference : noReference),
      resamples_(kT > 0 ? resamples : 0),
      sums_(edges),
      resampled_(edges * 4 * resamples_, 0.0),
      resampleFirst_(resamples_ > 0 ? edges : 0, 0.0),
      resampleShift_(resamples_ > 0 ? edges : 0, 0.0),
      resampleStarted_(resamples_ > 0 ? edges : 0, 0) {
    if (resamples_ == 0) return;
    for (Batch& b : batches_) {
        b.works.assign(batch * edges, nan);
        b.weights.assign(batch * resamples_, 0.0);
    }
    if (ownThread) thread_ = std::make_unique<BackgroundTask>();
}

double OneWayWorks::resampleBytes(std::size_t edges, std::size_t resamples) {
    const double e = static_cast<double>(edges);
    return e * sizeof(EdgeWorkSums) + e * 4 * static_cast<double>(resamples) * sizeof(double) +
           (resamples > 0 ? e * (2 * sizeof(double) + 1) : 0);
}

double OneWayWorks::batchBytes(std::size_t edges, std::size_t resamples) {
    if (resamples == 0) return 0;
    return 2.0 * batch * (static_cast<double>(edges) + static_cast<double>(resamples)) * sizeof(double);
}

void OneWayWorks::startSweep(const double* weights) {
    if (resamples_ == 0) return;
    if (batches_[filling_].sweeps == batch) handOverBatch();
    Batch& b = batches_[filling_];
    const std::size_t edges = sums_.size();
    std::fill(b.works.begin() + static_cast<std::ptrdiff_t>(b.sweeps * edges),
              b.works.begin() + static_cast<std::ptrdiff_t>((b.sweeps + 1) * edges), nan);
    std::copy(weights, weights + resamples_, b.weights.begin() + static_cast<std::ptrdiff_t>(b.sweeps * resamples_));
    ++b.sweeps;
}

void OneWayWorks::handOverBatch() {
    Batch& full = batches_[filling_];
    if (thread_) {
        // run() waits until the other batch is taken in, so it is free to fill.
        thread_->run([this, &full] {
            sumIntoResamples(full);
            full.sweeps = 0;
        });
        filling_ = 1 - filling_;
    } else {
        sumIntoResamples(full);
        full.sweeps = 0;
    }
}

void OneWayWorks::add(std::size_t edge, double work, double fromFirstEdge) {
    EdgeWorkSums& e = sums_[edge];
    if (e.sweeps == 0) e.shift = work;
    addMoments(e, fromFirstEdge, work);
    if (!(kT_ > 0)) return;
    if (work < e.shift) {
        const double factor = lowered(e.shift, work, kT_);
        e.boltzmann = e.boltzmann * factor;
        e.boltzmannSquares = e.boltzmannSquares * (factor * factor);
        e.shift = work;
    }
    const double factor = std::exp(-(work - e.shift) / kT_);  // at most 1
    e.boltzmann = e.boltzmann + factor;
    e.boltzmannSquares = e.boltzmannSquares + factor * factor;
    if (resamples_ > 0) {
        Batch& b = batches_[filling_];
        b.works[(b.sweeps - 1) * sums_.size() + edge] = work;
    }
}

void OneWayWorks::sumIntoResamples(const Batch& b) {
    const std::size_t edges = sums_.size(), R = resamples_;
    // Per sweep of the batch at one edge: its work less the edge's first, the
    // square of that, its Boltzmann factor about the shift, and the factor
    // that lowers the earlier Boltzmann sums where it brings a smaller work
    // (1 elsewhere). A sweep that did not reach the edge adds exact zeros
    // and lowers by 1, which leaves every sum as it was to the bit.
    double d[batch], dd[batch], factor[batch], lower[batch], reached[batch];
    for (std::size_t i = 0; i < edges; ++i) {
        double& shift = resampleShift_[i];
        bool any = false;
        for (std::size_t s = 0; s < b.sweeps; ++s) {
            const double work = b.works[s * edges + i];
            d[s] = dd[s] = factor[s] = 0;
            lower[s] = 1;
            reached[s] = 0;
            if (std::isnan(work)) continue;
            reached[s] = 1;
            any = true;
            if (!resampleStarted_[i]) {
                resampleStarted_[i] = 1;
                resampleFirst_[i] = work;
                shift = work;
            } else if (work < shift) {
                lower[s] = lowered(shift, work, kT_);
                shift = work;
            }
            factor[s] = std::exp(-(work - shift) / kT_);
            d[s] = work - resampleFirst_[i];
            dd[s] = d[s] * d[s];
        }
        if (!any) continue;  // no sweep of the batch reached this edge: nothing to add
        double* const counts = resampled(i);
        double* const sums = counts + R;
        double* const squares = sums + R;
        addBatchToResamples(BatchTerms{d, dd, factor, lower, reached, b.sweeps}, b.weights.data(), R, counts, sums,
                            squares, squares + R);
    }
}

OneWayWorks::Estimates OneWayWorks::estimatesOfC(std::size_t edge) const {
    const EdgeWorkSums& e = sums_[edge];
    Estimates out;
    const double n = static_cast<double>(e.sweeps);
    const bool some = e.sweeps >= 1, several = e.sweeps >= 2, warm = kT_ > 0;
    const double variance = several ? e.m2FromStart / (n - 1) : nan;
    out.cumulant = warm ? cumulant(some ? e.meanFromStart : nan, variance, kT_) : nan;
    out.exponential = warm && some ? exponentialAverage(e.shift, e.boltzmann, n, kT_) : nan;
    if (!several || resamples_ < 2) return out;

    // Each resample's estimates from its own sums; a resample that holds too
    // few sweeps for one, or whose Boltzmann sum underflowed (works more than
    // some 700 kT above the edge's smallest), gives NaN and is left out.
    const double* const counts = resampled(edge);
    const double* const sums = counts + resamples_;
    const double* const squares = sums + resamples_;
    const double* const boltzmann = squares + resamples_;
    out.cumulants.resize(resamples_);
    out.exponentials.resize(resamples_);
    for (std::size_t r = 0; r < resamples_; ++r) {
        const double m = counts[r];
        double c = nan, x = nan;
        if (m >= 2) c = cumulant(resampleFirst_[edge] + sums[r] / m, resampleVariance(m, sums[r], squares[r]), kT_);
        if (m >= 1 && boltzmann[r] >= std::numeric_limits<double>::min()) {
            x = exponentialAverage(resampleShift_[edge], boltzmann[r], m, kT_);
        }
        out.cumulants[r] = c;
        out.exponentials[r] = x;
    }
    return out;
}

OneWayEstimate OneWayWorks::estimateAt(std::size_t edge, const Estimates& reference) const {
    const EdgeWorkSums& e = sums_[edge];
    OneWayEstimate row;
    row.sweeps = e.sweeps;
    const double n = static_cast<double>(e.sweeps);
    const bool some = e.sweeps >= 1, several = e.sweeps >= 2, warm = kT_ > 0;
    const double variance = several ? e.m2 / (n - 1) : nan;
    row.meanWork = some ? e.mean : nan;
    row.sdWork = std::sqrt(variance);
    row.skewness = several && e.m2 > 0 ? std::sqrt(n) * e.m3 / (e.m2 * std::sqrt(e.m2)) : nan;
    row.effectivePulls = warm && some ? e.boltzmann * e.boltzmann / e.boltzmannSquares : nan;
    Estimates own = estimatesOfC(edge);
    // Relative to the first edge: each resample less its own estimate there.
    const bool relative = reference_ != noReference;
    row.pmfCumulant = relative ? own.cumulant - reference.cumulant : own.cumulant;
    row.pmfExponential = relative ? own.exponential - reference.exponential : own.exponential;
    row.sePmfCumulant = row.sePmfExponential = row.seDifference = nan;
    if (own.cumulants.empty()) return row;
    if (relative && !reference.cumulants.empty()) {
        for (std::size_t r = 0; r < resamples_; ++r) {
            own.cumulants[r] = own.cumulants[r] - reference.cumulants[r];
            own.exponentials[r] = own.exponentials[r] - reference.exponentials[r];
        }
    }
    row.sePmfCumulant = spreadOf(own.cumulants);
    // The bootstrap of a mean of exp(-W/kT) misses what the rare small works
    // that a run of n pulls may lack would add: its error is at least that of
    // Gaussian works of the same spread, kT sqrt((exp(SD^2/kT^2) - 1) / n).
    const double resampled = spreadOf(own.exponentials);
    row.sePmfExponential = std::max(resampled, exponentialErrorFloor(row.sdWork, n, kT_));
    std::vector<double> differences(resamples_);
    for (std::size_t r = 0; r < resamples_; ++r) differences[r] = own.cumulants[r] - own.exponentials[r];
    const double shared = spreadOf(differences);
    const double missed = row.sePmfExponential * row.sePmfExponential - resampled * resampled;
    row.seDifference = std::sqrt(shared * shared + (missed > 0 ? missed : 0));
    return row;
}

std::vector<double> OneWayWorks::resampledVariances() const {
    std::vector<double> out(sums_.size() * resamples_, nan);
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        const double* const counts = resampled(i);
        const double* const sums = counts + resamples_;
        const double* const squares = sums + resamples_;
        for (std::size_t r = 0; r < resamples_; ++r) {
            const double m = counts[r];
            if (m >= 2) out[i * resamples_ + r] = resampleVariance(m, sums[r], squares[r]);
        }
    }
    return out;
}

double exponentialErrorFloor(double sdWork, double pulls, double kT) {
    const double spread = sdWork / kT;
    return kT * std::sqrt(std::expm1(spread * spread) / pulls);
}

std::vector<OneWayEstimate> OneWayWorks::estimates(const std::vector<double>& edges) {
    if (resamples_ > 0 && batches_[filling_].sweeps > 0) handOverBatch();
    if (thread_) thread_->wait();
    std::vector<OneWayEstimate> rows;
    rows.reserve(sums_.size());
    const Estimates reference = reference_ != noReference ? estimatesOfC(reference_) : Estimates{};
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        rows.push_back(estimateAt(i, reference));
        rows.back().x = edges[i];
    }
    return rows;
}

}  // namespace pulldist
