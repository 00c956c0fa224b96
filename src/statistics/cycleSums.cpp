#include "statistics/cycleSums.h"

namespace pulldist {

CycleSums::CycleSums(std::size_t bins, std::size_t inputs, std::size_t clusterLimit)
    : bins_(bins),
      inputs_(inputs),
      clusterLimit_(clusterLimit < 2 ? 2 : clusterLimit),
      inputCells_(inputs * 2 * bins),
      cyclesInBin_(bins, 0),
      lastCycleInBin_(bins, 0) {
    // Room for every cluster at once: the rows never move, and only the pages
    // of the clusters begun are ever touched.
    cells_.reserve(clusterLimit_ * places());
    clusterInputs_.reserve(clusterLimit_);
}

void CycleSums::startFile(std::size_t file) {
    counter_.startFile();
    file_ = file;
    input_ = file < inputs_ ? inputCells_.data() + file * places() : nullptr;
}

void CycleSums::mergePairs() {
    // Clusters 2i and 2i + 1 become cluster i, the earlier added first.
    const std::size_t p = places();
    const std::size_t half = clusters_ / 2;
    for (std::size_t i = 0; i < half; ++i) {
        CellSums* const into = cells_.data() + i * p;
        const CellSums* const first = cells_.data() + 2 * i * p;
        const CellSums* const second = first + p;
        for (std::size_t k = 0; k < p; ++k) {
            into[k].scaledWork = first[k].scaledWork + second[k].scaledWork;
            into[k].steps = first[k].steps + second[k].steps;
        }
    }
    for (std::size_t i = 0; i < half; ++i) {
        clusterInputs_[i] = InputSpan{clusterInputs_[2 * i].first, clusterInputs_[2 * i + 1].last};
    }
    clusters_ = half;
    cells_.resize(clusters_ * p);
    clusterInputs_.resize(clusters_);
    cyclesPerCluster_ *= 2;
}

void CycleSums::beginCycle() {
    const std::int64_t index = cycles_++;  // from 0 over all inputs
    if (index % cyclesPerCluster_ == 0) {
        if (clusters_ == clusterLimit_) mergePairs();
    }
    // After a merge the cycle starts the first cluster of the second half.
    if (static_cast<std::size_t>(index / cyclesPerCluster_) == clusters_) {
        ++clusters_;
        cells_.resize(clusters_ * places());
        clusterInputs_.push_back(InputSpan{file_, file_});
    }
    cluster_ = cells_.data() + (clusters_ - 1) * places();
    clusterInputs_.back().last = file_;
}

void CycleSums::counted(const CountedSteps& steps) {
    for (std::size_t k = 0; k < steps.size; ++k) {
        const CountRecord& r = steps[k];
        const bool zeroLength = steps.zeroLength(k);
        zeroLengthLines_ += zeroLength && r.bin >= 0;
        if (counter_.next(steps.forward(k), zeroLength)) beginCycle();
        // What entered the work histogram entered the mean: a step in a bin.
        if (r.workEntry < 0) continue;
        const std::size_t place = static_cast<std::size_t>(r.bin);
        CellSums& c = cluster_[place];
        c.scaledWork += r.scaledWork;
        c.steps += 1;
        if (input_) {
            CellSums& f = input_[place];
            f.scaledWork += r.scaledWork;
            f.steps += 1;
        }
        const std::size_t bin = place < bins_ ? place : place - bins_;
        if (lastCycleInBin_[bin] != cycles_) {
            lastCycleInBin_[bin] = cycles_;
            ++cyclesInBin_[bin];
        }
    }
}

}  // namespace pulldist
