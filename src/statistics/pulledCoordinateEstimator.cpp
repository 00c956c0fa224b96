#include "statistics/pulledCoordinateEstimator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "report/resultPaths.h"
#include "report/tableUnits.h"
#include "statistics/oneWayEstimator.h"
#include "statistics/resampling.h"
#include "statistics/springOverlap.h"

namespace pulldist {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// The bytes one resample takes in both passes.
double bytesPerResample(std::size_t bins) {
    return PulledCoordinateSums::bytesFor(bins, 1) - PulledCoordinateSums::bytesFor(bins, 0) +
           PulledSlices::bytesFor(bins, 1) - PulledSlices::bytesFor(bins, 0);
}

// The spring's overlap of slice s and bin j for |s - j| up to `band`, where
// it can matter: beyond 40 thermal widths the Boltzmann factor of the spring
// is below exp(-800).
class Overlaps {
public:
    explicit Overlaps(const PulledGrid& grid) : bins_(grid.bins) {
        const double kappa = grid.spring / (2 * grid.kT);
        const double width = std::sqrt(grid.kT / grid.spring);
        const double reach = std::ceil(40 * width / std::fabs(grid.width)) + 2;
        band_ = static_cast<std::size_t>(std::min(reach, static_cast<double>(bins_ > 0 ? bins_ - 1 : 0)));
        values_.assign(bins_ * (2 * band_ + 1), 0.0);
        for (std::size_t s = 0; s < bins_; ++s) {
            for (std::size_t j = first(s); j <= last(s); ++j) {
                values_[s * (2 * band_ + 1) + (j + band_ - s)] =
                    springOverlap(grid.edges[s], grid.edges[s + 1], grid.edges[j], grid.edges[j + 1], kappa);
            }
        }
    }
    std::size_t first(std::size_t s) const { return s > band_ ? s - band_ : 0; }
    std::size_t last(std::size_t s) const { return std::min(bins_ - 1, s + band_); }
    double at(std::size_t s, std::size_t j) const { return values_[s * (2 * band_ + 1) + (j + band_ - s)]; }

private:
    std::size_t bins_, band_ = 0;
    std::vector<double> values_;
};

// G at every bin from the terms per bin and the steps per slice: -kT ln of
// the terms over the spring's part, sum over slices of weight × steps ×
// overlap, each relative to its value at `reference` (or, with reference
// -1, returning the first bin where it is finite through `found`).
void estimateInto(const PulledGrid& grid, const Overlaps& overlaps, const std::vector<double>& weight,
                  const double* terms, const double* steps, std::ptrdiff_t reference, std::vector<double>& g,
                  std::ptrdiff_t* found) {
    const std::size_t B = grid.bins;
    g.assign(B, notANumber);
    std::vector<double> spring(B, 0.0);
    for (std::size_t s = 0; s < B; ++s) {
        const double w = weight[s] * steps[s];
        if (!(w > 0)) continue;
        for (std::size_t j = overlaps.first(s); j <= overlaps.last(s); ++j) spring[j] += w * overlaps.at(s, j);
    }
    for (std::size_t j = 0; j < B; ++j) {
        if (terms[j] > 0 && spring[j] > 0) g[j] = -grid.kT * (std::log(terms[j]) - std::log(spring[j]));
    }
    std::ptrdiff_t ref = reference;
    if (ref < 0) {
        for (std::size_t j = 0; j < B && ref < 0; ++j) {
            if (std::isfinite(g[j])) ref = static_cast<std::ptrdiff_t>(j);
        }
        if (found) *found = ref;
    }
    const double origin = ref >= 0 ? g[static_cast<std::size_t>(ref)] : notANumber;
    for (double& v : g) v = v - origin;
}

}  // namespace

std::size_t PulledCoordinateEstimator::resamplesFor(const EstimatorRequest& request, bool* reduced) {
    const std::size_t wanted = oneWayResampling(request).resamples;
    const double fitting = std::floor(pulledResampleBudget / bytesPerResample(request.bins));
    const std::size_t r = fitting >= static_cast<double>(wanted) ? wanted : static_cast<std::size_t>(fitting);
    if (reduced) *reduced = request.bootstrap == 0 && r < wanted;
    // A bootstrap asked for is the memory budget's to judge, as for the one-way estimates.
    if (request.bootstrap > 0) return wanted;
    return r < 2 ? 0 : r;
}

std::vector<MemoryShare> PulledCoordinateEstimator::memory(const EstimatorRequest& request) {
    if (!(request.spring > 0 && request.kT > 0)) return {};
    const std::size_t R = resamplesFor(request);
    const double bins = static_cast<double>(request.bins);
    return {{"the slices of the pulled coordinate's estimate, with " + std::to_string(R) + " resamples",
             PulledSlices::bytesFor(request.bins, R)},
            {"the sums of the pulled coordinate's estimate and their resamples",
             PulledCoordinateSums::bytesFor(request.bins, R)},
            {"the spring's overlaps of the slices and bins", bins * bins * sizeof(double)}};
}

PulledCoordinateEstimator::PulledCoordinateEstimator(const EstimatorRequest& request, const BinSet& forward)
    : request_(request),
      forward_(forward),
      grid_(forward, request.rangeEnd, request.kT, request.spring),
      resamples_(resamplesFor(request, &reduced_)),
      seed_(oneWayResampling(request).seed) {}

CountedStepObserver* PulledCoordinateEstimator::passBeforeLast() {
    if (!active()) return nullptr;
    slices_ = std::make_unique<PulledSlices>(forward_, grid_, resamples_, seed_);
    return slices_.get();
}

void PulledCoordinateEstimator::startFile(std::size_t file) {
    if (!active()) return;
    if (!sums_) {
        // The last pass begins: the slices' weights are those of the pass before.
        if (slices_) weights_ = slices_->weights();
        slices_.reset();
        if (weights_.logOneWay[0].empty()) {
            for (auto& w : weights_.logOneWay) w.assign(grid_.bins, minusInfinity);
            weights_.logBoth.assign(grid_.bins, minusInfinity);
        }
        sums_ = std::make_unique<PulledCoordinateSums>(forward_, grid_, weights_, resamples_, seed_);
    }
    sums_->startFile(file);
}

void PulledCoordinateEstimator::counted(const CountedSteps& steps) {
    if (sums_) sums_->counted(steps);
}

PulledCoordinateResult pulledCoordinateOf(const PulledGrid& grid, const SliceWeights& weights,
                                          const PulledCoordinateSums& sums) {
    PulledCoordinateResult out;
    const std::size_t B = grid.bins, R = sums.resamples();
    out.resamples = R;
    out.rows.resize(B);
    for (std::size_t j = 0; j < B; ++j) {
        out.rows[j].z = (grid.edges[j] + grid.edges[j + 1]) / 2;
        out.rows[j].samples = sums.samples()[j];
    }
    const Overlaps overlaps(grid);
    std::vector<double> g, resampled(R), weight(B);
    std::vector<std::vector<double>> perResample(R);
    for (int e = 0; e < 3; ++e) {
        const PulledSums& s = sums.sums(e);
        out.sweeps[e] = s.sweeps;
        out.available[e] = s.sweeps > 0 && (e < 2 || weights.both);
        for (PulledCoordinateRow& row : out.rows) row.pmf[e] = row.se[e] = row.effective[e] = notANumber;
        if (!out.available[e]) continue;
        // The slices' weights relative to the largest, which the logarithm
        // of G takes out again: no exponent overflows.
        const std::vector<double>& logWeight = e < 2 ? weights.logOneWay[e] : weights.logBoth;
        double top = minusInfinity;
        for (const double w : logWeight) top = std::max(top, w);
        for (std::size_t i = 0; i < B; ++i) weight[i] = logWeight[i] == minusInfinity ? 0 : std::exp(logWeight[i] - top);
        std::ptrdiff_t reference = -1;
        estimateInto(grid, overlaps, weight, s.terms.data(), s.steps.data(), -1, g, &reference);
        for (std::size_t j = 0; j < B; ++j) {
            out.rows[j].pmf[e] = g[j];
            out.rows[j].effective[e] = s.squares[j] > 0 ? s.terms[j] * s.terms[j] / s.squares[j] : 0;
        }
        if (reference < 0 || R < 2) continue;
        for (std::size_t r = 0; r < R; ++r) {
            estimateInto(grid, overlaps, weight, s.resampledTerms.data() + r * B, s.resampledSteps.data() + r * B,
                         reference, perResample[r], nullptr);
        }
        for (std::size_t j = 0; j < B; ++j) {
            if (!std::isfinite(out.rows[j].pmf[e])) continue;
            for (std::size_t r = 0; r < R; ++r) resampled[r] = perResample[r][j];
            out.rows[j].se[e] = spreadOf(resampled);
        }
    }
    out.supported = out.available[2]   ? 2
                    : out.available[0] && (!out.available[1] || out.sweeps[0] >= out.sweeps[1]) ? 0
                    : out.available[1] ? 1
                                       : -1;
    return out;
}

namespace {

// What the run says of the estimates: which the data support, and where the
// supported one rests on too few effective pulls (in the order its sweeps
// pass the bins: from the start of the range, or its end for reverse sweeps).
void pulledFindings(const PulledCoordinateResult& r, const EstimatorRequest& request, bool reduced,
                    std::size_t wanted, EstimatorResults& results) {
    const ResultPath file{inWorkDirectory(pmfPulledCoordinateFileName)};
    PulledCoordinateSupport support;
    support.estimate = r.supported;
    support.spring = request.spring;
    support.energyUnit = request.energyUnit;
    support.forwardSweeps = r.sweeps[0];
    support.reverseSweeps = r.sweeps[1];
    support.wholeBoth = r.sweeps[2];
    support.file = file;
    results.afterFiles.push_back(support);
    if (r.supported < 0) return;
    const int e = r.supported;
    const std::size_t B = r.rows.size();
    std::size_t few = 0;
    double firstZ = notANumber, firstEffective = 0;
    for (std::size_t k = 0; k < B; ++k) {
        const PulledCoordinateRow& row = r.rows[e == 1 ? B - 1 - k : k];
        if (!std::isfinite(row.pmf[e]) || !(row.effective[e] < fewestEffectivePulls)) continue;
        if (few++ == 0) {
            firstZ = row.z;
            firstEffective = row.effective[e];
        }
    }
    if (few > 0) {
        results.afterFiles.push_back(
            PulledCoordinateUnreliable{e, few, firstZ, firstEffective, fewestEffectivePulls, file});
    }
    if (reduced) {
        results.afterFiles.push_back(OneWayResamplesReduced{r.resamples, wanted, pulledResampleBudget, file});
    }
}

}  // namespace

void PulledCoordinateEstimator::finish(const BinSet&, const BinSet&, EstimatorResults& results) {
    const bool on = active() && sums_ != nullptr;
    results.optionalFiles.push_back({pmfPulledCoordinateFileName, "--spring", on});
    if (!on) return;
    sums_->finish();
    result_ = pulledCoordinateOf(grid_, weights_, *sums_);
    results.tables.push_back(pmfPulledCoordinateTable(result_, request_.energyUnit));
    for (const char* estimate : {"forward", "reverse", "bidirectional"}) {
        results.quotedErrors.push_back({pmfPulledCoordinateFileName, std::string("PMF_") + estimate,
                                        std::string("SE_") + estimate, "a Poisson bootstrap of whole sweeps"});
    }
    pulledFindings(result_, request_, reduced_, oneWayResampling(request_).resamples, results);
}

ResultTable pmfPulledCoordinateTable(const PulledCoordinateResult& result, const char* energyUnit) {
    const Units u(energyUnit);
    ResultTable t;
    t.file = pmfPulledCoordinateFileName;
    t.columns = {{"z", u.length},
                 {"PMF_forward", u.energy},
                 {"SE_forward", u.energy},
                 {"PMF_reverse", u.energy},
                 {"SE_reverse", u.energy},
                 {"PMF_bidirectional", u.energy},
                 {"SE_bidirectional", u.energy},
                 {"samples", u.count},
                 {"effectivePulls", u.count}};
    t.rows = result.rows.size();
    t.makeRow = [&result](std::size_t i, TableRow& row) {
        const PulledCoordinateRow& r = result.rows[i];
        row.real(r.z);
        for (int e = 0; e < 3; ++e) row.real(r.pmf[e]).real(r.se[e]);
        row.count(static_cast<std::int64_t>(r.samples))
            .real(result.supported >= 0 ? r.effective[result.supported] : notANumber);
    };
    return t;
}

}  // namespace pulldist
