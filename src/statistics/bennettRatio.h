// Bennett's free energy between the two ends of the range from the works of
// whole sweeps both ways (Crooks: P_F(W) / P_R(-W) = exp((W - ΔF) / kT)),
// ΔF = G(last edge) - G(first edge): the root of
//   sum over forward works of 1 / (1 + n_F/n_R exp((W - ΔF)/kT))
//     = sum over reverse works of 1 / (1 + n_R/n_F exp((W + ΔF)/kT)).
// The sweeps are not kept: their works are counted into fine cells (kT/32
// wide, twice as wide each time a work falls outside the 2048 of them), one
// column of counts for the run and one for each Poisson resample, and the
// root is found over the cells' centres; a cell of kT/32 moves it by far
// less than a thousandth of kT.
#pragma once

#include <cstddef>
#include <vector>

namespace pulldist {

class WorkCells {
public:
    static constexpr std::size_t cellCount = 2048;

    // `resamples` columns beside the run's own; the first cells kT/32 wide.
    WorkCells(double kT, std::size_t resamples);

    static double bytesFor(std::size_t resamples);

    // A sweep's work, counted once in the run's column and `weights[r]` times
    // in resample r's (weights unread without resamples).
    void add(double work, const double* weights);

    bool empty() const { return !started_; }
    double centre(std::size_t cell) const;
    // The count of `cell` in column `column` (0: the run, 1 + r: resample r).
    double count(std::size_t cell, std::size_t column) const { return counts_[cell * columns_ + column]; }
    // The sum of a column's counts: how many works it holds.
    double total(std::size_t column) const;

private:
    void widen();

    std::size_t columns_;
    double width_;
    double origin_ = 0;
    bool started_ = false;
    std::vector<double> counts_;  // cellCount rows of columns_
};

// ΔF from the works of column `column` of both directions; NaN when either
// holds no work.
double bennettFreeEnergy(const WorkCells& forward, const WorkCells& reverse, std::size_t column, double kT);

}  // namespace pulldist
