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
}

void CycleSums::startFile(std::size_t file) {
    counter_.startFile();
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
    clusters_ = half;
    cells_.resize(clusters_ * p);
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
    }
    cluster_ = cells_.data() + (clusters_ - 1) * places();
}

void CycleSums::counted(const CountedSteps& steps) {
    for (std::size_t k = 0; k < steps.size; ++k) {
        const CountRecord& r = steps[k];
        if (counter_.next(steps.forward(k))) beginCycle();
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
