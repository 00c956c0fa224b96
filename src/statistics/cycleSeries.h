// What each pulling cycle of each input contributes to the PMF over the
// range, in the order of the cycles, for the rule that finds the cycles to
// leave out at the start (statistics/equilibration.h). It follows every line
// of stage 1, which reads them all, so that the cycles to leave out are known
// before the first counting pass and every counting pass leaves out the same.
//
// A cycle's contribution is its own PMF_wMean over the range: the sum over
// the bins it crossed both ways of half the difference of its own mean
// forward and reverse scaled works in the bin. Cycles begin by the rule of
// statistics/pullingCycles.h, with the directions a counting pass gives
// (a step of zero length forward). A cycle that crossed fewer bins both ways
// than the most any cycle did (the first and last of an input, a pull cut
// short) has no contribution of its own: a gap in its input's series.
//
// The series are kept in bounded memory: beyond `mostValues` values over all
// inputs, neighbouring values of every input are merged in pairs (the mean of
// their whole cycles) and each value from then on stands for twice as many
// cycles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pass/countedSteps.h"
#include "statistics/pullingCycles.h"

namespace pulldist {

constexpr std::size_t mostSeriesValues = 2048;

// One value of a series: the mean contribution of the whole cycles it holds
// (those that crossed `bins` bins both ways, the most among its cycles).
struct CycleValue {
    double contribution = 0;
    std::int32_t bins = 0;     // bins crossed both ways by its cycles
    std::int32_t cycles = 0;   // its cycles that crossed that many
};

// The series of every input, value k of an input standing for its cycles
// k * cyclesPerValue + 1 to (k + 1) * cyclesPerValue.
struct CycleSeries {
    std::vector<std::vector<CycleValue>> inputs;
    std::int64_t cyclesPerValue = 1;
    std::int32_t wholeBins = 0;  // the most bins any cycle crossed both ways: a value with fewer is a gap

    bool isWhole(const CycleValue& v) const { return v.cycles > 0 && v.bins == wholeBins && wholeBins > 0; }
};

class CycleContributions final : public RangedStepObserver {
public:
    CycleContributions(std::size_t bins, std::size_t inputs, std::size_t mostValues = mostSeriesValues);

    // The bytes it takes for `bins` bins and `inputs` inputs.
    static double bytesFor(std::size_t bins, std::size_t inputs);

    void startFile(std::size_t file) override;
    void ranged(const RangedSteps& steps) override;

    // The series once the pass is over (the cycle under way ends).
    CycleSeries series();

private:
    void endCycle();
    void mergePairs();

    std::size_t bins_;
    std::size_t mostValues_;
    // The cycle under way: the sum and count of the scaled works per place of
    // the bin table (forward's bins first), and the bins it touched.
    std::vector<double> sums_, counts_;
    std::vector<std::uint32_t> touched_;
    std::vector<char> isTouched_;
    bool cycleUnderWay_ = false;
    std::int64_t cycle_ = 0;  // the cycle under way, of its input, from 1
    std::size_t file_ = 0;
    std::size_t held_ = 0;  // values over all inputs
    CycleCounter counter_;
    CycleSeries series_;
};

}  // namespace pulldist
