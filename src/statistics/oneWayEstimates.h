// The free energy along one-way pulls, at each bin edge, from the works that
// the sweeps of one direction carried there: the mean work and its spread,
// the second-order cumulant estimate <W> - var(W) / 2kT, Jarzynski's
// exponential average -kT ln <exp(-W/kT)> with its effective number of
// pulls, and bootstrap errors of both estimates over whole sweeps.
//
// Jarzynski's equality holds for works from an equilibrium start. Pulls that
// start before the range, with a lead-in, reach its first edge x_0 already
// lagging behind the pull (by much, where the system remembers slowly), so
// the works from x_0 on do not start from equilibrium; the works C from each
// sweep's own start do. The estimates are therefore those of C at x_i less
// those of C at x_0, J(C(x_i)) - J(C(x_0)); for sweeps that start on x_0,
// where C(x_0) = 0, they are those of the works from x_0.
//
// Everything is summed as the sweeps stream past, in line order, so memory
// is set by the edges and the resamples, never by the number of sweeps: the
// moments by Welford's updates, the exponential average as a sum of
// exp(-(W - shift)/kT) whose shift follows the smallest work so far (every
// term at most 1, nothing overflows), and the bootstrap as a Poisson
// bootstrap, each sweep entering each resample with its own Poisson(1)
// weight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/backgroundTask.h"

namespace pulldist {

// When the run asks for no number of resamples (--bootstrap), the one-way
// errors come from this many.
constexpr std::int32_t defaultOneWayResamples = 200;

// The bytes that the resamples of both directions hold, per edge and resample.
constexpr double oneWayBytesPerResampleAndEdge = 2 * 4 * sizeof(double);

// The works of one direction's sweeps at one edge, in the order the sweeps
// passed it: W, the work since the sweep passed the first edge of the range,
// for its mean, spread and skewness; C, the work since the sweep's own start
// (before the first edge, where the pulls start there), for the estimates.
struct EdgeWorkSums {
    std::int64_t sweeps = 0;
    double mean = 0;
    double m2 = 0, m3 = 0;  // sums of the second and third powers of the deviations of W from its mean
    double meanFromStart = 0, m2FromStart = 0;  // the same of C
    double shift = 0;                           // the smallest C so far
    double boltzmann = 0;                       // sum of exp(-(C - shift) / kT)
    double boltzmannSquares = 0;                // sum of exp(-2 (C - shift) / kT)
};

// One row of the estimates: the works of the sweeps that passed edge x, and
// what they give. NaN marks what the sweeps cannot give: every estimate with
// no sweep, the SD and the cumulant with one, every error with fewer than
// two, everything that needs kT without a temperature.
struct OneWayEstimate {
    double x = 0;
    std::int64_t sweeps = 0;
    double meanWork = 0, sdWork = 0, skewness = 0;
    double pmfCumulant = 0, sePmfCumulant = 0;
    double pmfExponential = 0, sePmfExponential = 0;
    // The error of their difference, cumulant less exponential: the spread
    // of each resample's difference, which keeps what the two share of the
    // same works, with what the floor adds to the exponential average's.
    double seDifference = 0;
    double effectivePulls = 0;
};

// The least standard error of an exponential average of n works of spread
// SD: that of Gaussian works, whose Boltzmann factors have the relative
// variance exp(SD^2/kT^2) - 1, kT sqrt((exp(SD^2/kT^2) - 1) / n). A bootstrap
// over the pulls at hand cannot see the rare small works they lack, and
// gives less once SD exceeds about 1.5 kT.
double exponentialErrorFloor(double sdWork, double pulls, double kT);

// The sums of one direction over every edge, with `resamples` Poisson
// resamples of whole sweeps (none without kT: the errors are of the two PMF
// estimates, which need it). The works of a sweep reach the sums of all
// sweeps at once and those of the resamples a batch of sweeps at a time, so
// that the resamples of an edge are read from memory once per batch; every
// sum gets the same additions in the same order either way. With a thread of
// their own the resamples take in one batch while the next fills, off the
// thread that files the lines; the sums are the same to the bit.
class OneWayWorks {
public:
    // kT in the energy unit of the log's work, or 0 when the run has no
    // temperature: then only the mean work and its spread are summed. The
    // estimates at every edge are those of the works from the sweeps' start
    // less the estimate at edge `reference` (the first edge the sweeps pass),
    // each resample's less its own; with noReference they are the estimates
    // of the works as given.
    static constexpr std::size_t noReference = static_cast<std::size_t>(-1);
    OneWayWorks(std::size_t edges, double kT, std::size_t resamples, bool ownThread = false,
                std::size_t reference = noReference);

    std::size_t resamples() const { return resamples_; }

    // The bytes the sums of one direction take for `edges` edges and
    // `resamples` resamples: the resamples' four sums per edge, and the two
    // batches of sweeps (their works at every edge and their weights).
    static double resampleBytes(std::size_t edges, std::size_t resamples);
    static double batchBytes(std::size_t edges, std::size_t resamples);

    // A sweep begins to give its works, with its Poisson weights, one per
    // resample (not read when there are none).
    void startSweep(const double* weights);
    // The work of that sweep at `edge`: since its own start, and since it
    // passed the first edge of the range; each edge at most once per sweep.
    void add(std::size_t edge, double fromStart, double fromFirstEdge);
    void add(std::size_t edge, double work) { add(edge, work, work); }

    // The estimates at every edge, whose coordinates `edges` gives, once the
    // last batch of sweeps has reached the resamples.
    std::vector<OneWayEstimate> estimates(const std::vector<double>& edges);

    // After estimates(): the variance of the works (divisor m - 1) in every
    // resample at every edge, edge-major (the resamples of edge 0 first);
    // NaN where a resample holds fewer than two sweeps. The dissipated work
    // of the cumulant estimate, <W> - PMF_cumulant, is this over 2kT.
    std::vector<double> resampledVariances() const;

private:
    static constexpr std::size_t batch = 16;  // sweeps

    // The sweeps of a batch: their works at every edge (NaN where a sweep
    // did not reach it) and their weights.
    struct Batch {
        std::vector<double> works, weights;
        std::size_t sweeps = 0;
    };

    // The resamples of one edge: counts, sums of W - first and of its
    // square, and the Boltzmann sums about the edge's shift, R each.
    double* resampled(std::size_t edge) { return resampled_.data() + edge * 4 * resamples_; }
    const double* resampled(std::size_t edge) const { return resampled_.data() + edge * 4 * resamples_; }
    void handOverBatch();
    void sumIntoResamples(const Batch& b);
    // The estimates of C at `edge`, of all sweeps and of each resample (NaN
    // where a resample holds too few sweeps), and the row with the
    // descriptive columns of W.
    struct Estimates {
        double cumulant = 0, exponential = 0;
        std::vector<double> cumulants, exponentials;
    };
    Estimates estimatesOfC(std::size_t edge) const;
    OneWayEstimate estimateAt(std::size_t edge, const Estimates& reference) const;

    double kT_;
    std::size_t reference_;
    std::size_t resamples_;
    std::vector<EdgeWorkSums> sums_;
    std::vector<double> resampled_;
    // The resamples' own first and smallest works of each edge (they sum
    // W - first, so that little cancels), which follow the same works as the
    // sums of all sweeps, in the same order, a batch later.
    std::vector<double> resampleFirst_, resampleShift_;
    std::vector<char> resampleStarted_;
    // The batch that fills, and the one its thread takes in meanwhile.
    Batch batches_[2];
    std::size_t filling_ = 0;
    std::unique_ptr<BackgroundTask> thread_;
};

}  // namespace pulldist
