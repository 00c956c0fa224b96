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

// Applies plan(step) to a run of steps, which only reads, and then
// apply(plan, step) in the order of the steps, which changes the bins and
// returns whether the step lay in a position bin. Working out a run of plans
// first lets the divisions and memory loads of neighbouring steps overlap;
// making the changes in step order gives exactly the result of filing the
// steps one by one. Returns how many steps lay in a position bin.
template <class Plan, class PlanStep, class Apply>
std::int64_t inTwoPhases(const FiledStep* steps, std::size_t n, PlanStep plan, Apply apply) {
    constexpr std::size_t run = 64;  // the plans stay in the first-level cache
    Plan plans[run];
    std::int64_t contained = 0;
    for (std::size_t from = 0; from < n; from += run) {
        const std::size_t count = n - from < run ? n - from : run;
        for (std::size_t k = 0; k < count; ++k) plans[k] = plan(steps[from + k]);
        for (std::size_t k = 0; k < count; ++k) contained += apply(plans[k], steps[from + k]) ? 1 : 0;
    }
    return contained;
}

}  // namespace pulldist
