// A step as the reading pass hands it to the binning: its two coordinates,
// its work and the set it was filed under, and the two-phase walk over a
// batch of such steps that range finding and counting share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pulldist {

struct FiledStep {
    double X1, X2, work;
    bool isForward;  // filed into the forward set, else into the reverse set
};

// What filing a batch of steps found.
struct FilingCounts {
    std::int64_t contained = 0;  // steps that lay wholly inside a position bin
    // Steps with a position or work that is not finite, or, inside a bin, a
    // velocity or scaled work that is not finite (a step of zero length with
    // work, an overflow): they widen no range.
    std::int64_t notFinite = 0;
    std::ptrdiff_t firstNotFinite = -1;  // index in the batch of the first of them

    void add(const FilingCounts& batch, std::int64_t firstLineOfBatch, std::int64_t& firstLine) {
        if (batch.notFinite > 0 && notFinite == 0) firstLine = firstLineOfBatch + batch.firstNotFinite;
        contained += batch.contained;
        notFinite += batch.notFinite;
    }
};

// Applies plan(step) to a run of steps, which only reads, and then
// apply(plan, step, index) in the order of the steps, which changes the bins.
// Working out a run of plans first lets the divisions and memory loads of
// neighbouring steps overlap; making the changes in step order gives exactly
// the result of filing the steps one by one.
template <class Plan, class PlanStep, class Apply>
void inTwoPhases(const FiledStep* steps, std::size_t n, PlanStep plan, Apply apply) {
    constexpr std::size_t run = 64;  // the plans stay in the first-level cache
    Plan plans[run];
    for (std::size_t from = 0; from < n; from += run) {
        const std::size_t count = n - from < run ? n - from : run;
        for (std::size_t k = 0; k < count; ++k) plans[k] = plan(steps[from + k]);
        for (std::size_t k = 0; k < count; ++k) apply(plans[k], steps[from + k], from + k);
    }
}

}  // namespace pulldist
