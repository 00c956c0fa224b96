// The first pulling cycles of every input left out of every count
// (equilibration, --skip-cycles N): their lines are read, but their steps
// enter no histogram, sum or estimate. Cycles begin by the rule of
// statistics/pullingCycles.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pass/countedSteps.h"
#include "statistics/pullingCycles.h"

namespace pulldist {

class SkippedCycles final : public CountedLineChoice {
public:
    explicit SkippedCycles(std::int64_t cycles) : cycles_(cycles) {}

    void startFile(std::size_t file) override;
    std::size_t firstCounted(const CountedSteps& steps) override;
    void endFile() override;

    // The lines left out, over every input so far.
    std::int64_t skippedLines() const { return skippedLines_; }
    // The inputs that ended before their skipped cycles did, each with the
    // cycles it held: none of their lines was counted.
    struct InputLeftOut {
        std::size_t file;
        std::int64_t cycles;
    };
    const std::vector<InputLeftOut>& inputsLeftOut() const { return inputsLeftOut_; }

private:
    const std::int64_t cycles_;
    CycleCounter counter_;
    std::size_t file_ = 0;
    bool skipping_ = false;
    std::int64_t skippedLines_ = 0;
    std::vector<InputLeftOut> inputsLeftOut_;
};

}  // namespace pulldist
