#include "statistics/skippedCycles.h"

namespace pulldist {

void SkippedCycles::startFile(std::size_t file) {
    file_ = file;
    counter_.startFile();
    skipping_ = cycles_ > 0;
}

std::size_t SkippedCycles::firstCounted(const CountedSteps& steps) {
    if (!skipping_) return 0;
    for (std::size_t k = 0; k < steps.size; ++k) {
        if (counter_.next(steps.forward(k), steps.zeroLength(k)) && counter_.cycles() > cycles_) {
            skipping_ = false;
            skippedLines_ += static_cast<std::int64_t>(k);
            return k;
        }
    }
    skippedLines_ += static_cast<std::int64_t>(steps.size);
    return steps.size;
}

void SkippedCycles::endFile() {
    if (skipping_) inputsLeftOut_.push_back({file_, counter_.cycles()});
    skipping_ = false;
}

}  // namespace pulldist
