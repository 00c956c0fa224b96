#include "statistics/bennettRatio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pulldist {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::ptrdiff_t half = static_cast<std::ptrdiff_t>(WorkCells::cellCount / 2);

// 1 / (1 + exp(x)), without overflow.
double fermi(double x) {
    return x > 0 ? std::exp(-x) / (1 + std::exp(-x)) : 1 / (1 + std::exp(x));
}

}  // namespace

WorkCells::WorkCells(double kT, std::size_t resamples)
    : columns_(1 + resamples), width_(kT / 32), counts_(cellCount * columns_, 0.0) {}

double WorkCells::bytesFor(std::size_t resamples) {
    return static_cast<double>(cellCount) * static_cast<double>(1 + resamples) * sizeof(double);
}

double WorkCells::centre(std::size_t cell) const {
    return origin_ + (static_cast<double>(static_cast<std::ptrdiff_t>(cell) - half) + 0.5) * width_;
}

double WorkCells::total(std::size_t column) const {
    double sum = 0;
    for (std::size_t c = 0; c < cellCount; ++c) sum += count(c, column);
    return sum;
}

void WorkCells::widen() {
    // Cell k covered origin + (k - half) w; cell floor((k - half) / 2) + half
    // of the cells twice as wide covers it.
    std::vector<double> wider(counts_.size(), 0.0);
    for (std::size_t k = 0; k < cellCount; ++k) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(k) - half;
        const std::size_t into = static_cast<std::size_t>((offset >= 0 ? offset / 2 : (offset - 1) / 2) + half);
        for (std::size_t c = 0; c < columns_; ++c) wider[into * columns_ + c] += counts_[k * columns_ + c];
    }
    counts_.swap(wider);
    width_ *= 2;
}

void WorkCells::add(double work, const double* weights) {
    if (!std::isfinite(work)) return;
    if (!started_) {
        origin_ = work;
        started_ = true;
    }
    double offset = std::floor((work - origin_) / width_);
    while (!(offset >= -static_cast<double>(half) && offset < static_cast<double>(half))) {
        widen();
        offset = std::floor((work - origin_) / width_);
    }
    double* const row = counts_.data() + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) + half) * columns_;
    row[0] += 1;
    for (std::size_t r = 1; r < columns_; ++r) row[r] += weights[r - 1];
}

double bennettFreeEnergy(const WorkCells& forward, const WorkCells& reverse, std::size_t column, double kT) {
    const double nF = forward.empty() ? 0 : forward.total(column);
    const double nR = reverse.empty() ? 0 : reverse.total(column);
    if (!(nF > 0 && nR > 0)) return notANumber;
    const double ratio = std::log(nF / nR);
    // The forward sum less the reverse one rises with ΔF, from -n_R far
    // below every work to n_F far above.
    const auto imbalance = [&](double dF) {
        double f = 0, r = 0;
        for (std::size_t c = 0; c < WorkCells::cellCount; ++c) {
            const double a = forward.count(c, column), b = reverse.count(c, column);
            if (a > 0) f += a * fermi(ratio + (forward.centre(c) - dF) / kT);
            if (b > 0) r += b * fermi(-ratio + (reverse.centre(c) + dF) / kT);
        }
        return f - r;
    };
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t c = 0; c < WorkCells::cellCount; ++c) {
        if (forward.count(c, column) > 0) {
            low = std::min(low, forward.centre(c));
            high = std::max(high, forward.centre(c));
        }
        if (reverse.count(c, column) > 0) {
            low = std::min(low, -reverse.centre(c));
            high = std::max(high, -reverse.centre(c));
        }
    }
    const double margin = 50 * kT + std::fabs(ratio) * kT;
    low -= margin;
    high += margin;
    // Bisection: the root to a millionth of kT, whatever the spread of the works.
    for (int i = 0; i < 200 && high - low > 1e-9 * kT; ++i) {
        const double middle = (low + high) / 2;
        if (imbalance(middle) > 0) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return (low + high) / 2;
}

}  // namespace pulldist
