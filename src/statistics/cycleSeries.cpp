#include "statistics/cycleSeries.h"

#include <algorithm>
#include <cmath>

namespace pulldist {

namespace {

// Two neighbouring values as one: the mean of the whole cycles of both where
// they crossed as many bins both ways, else the one that crossed more.
CycleValue merged(const CycleValue& a, const CycleValue& b) {
    if (a.bins != b.bins) return a.bins > b.bins ? a : b;
    CycleValue m;
    m.bins = a.bins;
    m.cycles = a.cycles + b.cycles;
    m.contribution = m.cycles > 0 ? (a.contribution * a.cycles + b.contribution * b.cycles) / m.cycles : 0;
    return m;
}

}  // namespace

CycleContributions::CycleContributions(std::size_t bins, std::size_t inputs, std::size_t mostValues)
    : bins_(bins),
      // Room for a few values of every input, so that merging always halves.
      mostValues_(std::max({mostValues, std::size_t{2}, 4 * inputs})),
      sums_(2 * bins, 0.0),
      counts_(2 * bins, 0.0),
      isTouched_(bins, 0) {
    series_.inputs.resize(inputs);
    touched_.reserve(bins);
}

double CycleContributions::bytesFor(std::size_t bins, std::size_t inputs) {
    const double b = static_cast<double>(bins);
    return b * (4 * sizeof(double) + sizeof(std::uint32_t) + 1) +
           static_cast<double>(std::max(mostSeriesValues, 4 * inputs) + inputs) * sizeof(CycleValue);
}

void CycleContributions::startFile(std::size_t file) {
    endCycle();
    counter_.startFile();
    file_ = file;
    if (file_ >= series_.inputs.size()) series_.inputs.resize(file_ + 1);
}

void CycleContributions::ranged(const RangedSteps& steps) {
    // Every line of stage 1 passes here: the state in locals, the sums
    // through their pointers.
    double* const sums = sums_.data();
    double* const counts = counts_.data();
    char* const isTouched = isTouched_.data();
    const std::size_t bins = bins_;
    const std::uint32_t forwardFlag = steps.forwardFlag, notFinite = steps.notFiniteFlag;
    CycleCounter counter = counter_;
    for (std::size_t k = 0; k < steps.size; ++k) {
        const RangeRecord& r = steps.records[k];
        // A step of zero length begins no cycle and ends no sweep, as in the
        // counting passes (stage 1 files it under reverse, they under forward).
        if (counter.next((r.tag & forwardFlag) != 0, r.velocity == 0)) {
            endCycle();
            cycleUnderWay_ = true;
            cycle_ = counter.cycles();
        }
        // Only what a counting pass counts: a step in a bin whose scaled work
        // is finite (a line of zero length has none).
        if (r.bin < 0 || (r.tag & notFinite) != 0 || !std::isfinite(r.scaledWork)) continue;
        const std::size_t place = static_cast<std::size_t>(r.bin);
        const std::size_t bin = place < bins ? place : place - bins;
        if (!isTouched[bin]) {
            isTouched[bin] = 1;
            touched_.push_back(static_cast<std::uint32_t>(bin));
        }
        sums[place] += r.scaledWork;
        counts[place] += 1;
    }
    counter_ = counter;
}

void CycleContributions::endCycle() {
    if (!cycleUnderWay_) return;
    cycleUnderWay_ = false;
    // Half the forward-minus-reverse difference of the cycle's mean works,
    // added over its bins in index order, as the PMF adds them.
    std::sort(touched_.begin(), touched_.end());
    CycleValue v;
    v.cycles = 1;
    for (const std::uint32_t bin : touched_) {
        const std::size_t f = bin, r = bin + bins_;
        if (counts_[f] > 0 && counts_[r] > 0) {
            v.contribution = v.contribution + (sums_[f] / counts_[f] - sums_[r] / counts_[r]) / 2;
            ++v.bins;
        }
        sums_[f] = sums_[r] = counts_[f] = counts_[r] = 0;
        isTouched_[bin] = 0;
    }
    touched_.clear();

    // The value of the cycle that ended, cycle_ of its input (from 1).
    std::vector<CycleValue>& values = series_.inputs[file_];
    const std::size_t index = static_cast<std::size_t>((cycle_ - 1) / series_.cyclesPerValue);
    if (index < values.size()) {
        values.back() = merged(values.back(), v);
        return;
    }
    if (held_ == mostValues_) {
        mergePairs();
        const std::size_t again = static_cast<std::size_t>((cycle_ - 1) / series_.cyclesPerValue);
        if (again < values.size()) {
            values.back() = merged(values.back(), v);
            return;
        }
    }
    values.push_back(v);
    ++held_;
}

void CycleContributions::mergePairs() {
    held_ = 0;
    for (std::vector<CycleValue>& values : series_.inputs) {
        const std::size_t half = (values.size() + 1) / 2;
        for (std::size_t i = 0; i < half; ++i) {
            values[i] = 2 * i + 1 < values.size() ? merged(values[2 * i], values[2 * i + 1]) : values[2 * i];
        }
        values.resize(half);
        held_ += half;
    }
    series_.cyclesPerValue *= 2;
}

CycleSeries CycleContributions::series() {
    endCycle();
    CycleSeries s = series_;
    s.wholeBins = 0;
    for (const std::vector<CycleValue>& values : s.inputs) {
        for (const CycleValue& v : values) s.wholeBins = std::max(s.wholeBins, v.bins);
    }
    return s;
}

}  // namespace pulldist
