// One histogram of a position bin: the velocity distribution and the work
// distribution are both this type. It holds the range of the values it was
// laid out over, the entries of its current layout and its peak.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace pulldist {

// The table entry that floor(q) selects among `entries`, or -1 when q is not
// a number or that floor is negative or not below `entries`: the floor as a
// signed 32-bit index checked against both ends, in one test. For q in
// [0, entries) the floor is the truncation; `entries` is a count of bins, an
// exact double.
inline std::ptrdiff_t entryOf(double q, std::size_t entries) {
    if (!(q >= 0.0 && q < static_cast<double>(entries))) return -1;
    return static_cast<std::ptrdiff_t>(q);
}

// Edge j of a layout that starts at `origin` with entries `width` wide: the
// product and the sum are rounded separately, so the upper edge of entry j is
// bit for bit the lower edge of entry j + 1.
inline double layoutEdge(double origin, std::int64_t j, double width) {
    const double offset = static_cast<double>(j) * width;
    return origin + offset;
}

// What the steps counted into one entry carry.
struct HistogramEntry {
    std::int64_t count = 0;
    double weight = 0;  // sum of |dX / binSize|: the fractions of the bin width the steps covered
    double work = 0;    // sum of the steps' unscaled works

    void add(double stepWeight, double stepWork) {
        count += 1;
        weight += stepWeight;
        work += stepWork;
    }
};

class Histogram {
public:
    // A histogram of `entries` entries whose range is still to be found: it
    // starts reversed, from +sentinel down to -sentinel, the range that a bin
    // no step reaches is laid out over. Nothing is laid out yet; the room for
    // the entries is taken now, before any pass.
    Histogram(double sentinel, std::int32_t entries);

    // Stage 1. The first finite value sets both ends, whatever its size; later
    // ones widen the range by two independent strict tests. A value that is
    // not finite (a step of zero length with work, an overflow) never widens
    // it: one such value would make every edge of the layout NaN.
    void widenTo(double value) {
        if (!(value - value == 0)) return;  // infinite or NaN
        // The range starts from +inf down to -inf, so the first value sets
        // both ends by the same two tests as every later one.
        if (value > high_) high_ = value;
        if (value < low_) low_ = value;
    }

    // Lays the entries out anew over [low, high), all empty, with no peak:
    // width (high - low) / entries, with no absolute value, so a reversed
    // range (the sentinels of a bin no step reached) runs downwards.
    void layOut();

    // The entry of a value in the current layout, or -1 when the value is not
    // counted: ranges are half-open, so a value on the upper edge falls
    // outside when the division comes out exact.
    std::ptrdiff_t entryFor(double value) const { return entryOf((value - origin_) / width_, entries_.size()); }
    HistogramEntry& entry(std::ptrdiff_t j) { return entries_[static_cast<std::size_t>(j)]; }
    HistogramEntry* entryData() { return entries_.data(); }
    const std::vector<HistogramEntry>& entries() const { return entries_; }

    double lowerEdge(std::size_t j) const { return layoutEdge(origin_, static_cast<std::int64_t>(j), width_); }
    double upperEdge(std::size_t j) const { return layoutEdge(origin_, static_cast<std::int64_t>(j) + 1, width_); }
    // The sum first, then halved.
    double midpoint(std::size_t j) const { return (lowerEdge(j) + upperEdge(j)) / 2; }

    // The fullest entry, the lowest-numbered on a tie. Only a count strictly
    // above the peak count moves it, so an all-empty histogram keeps its peak.
    void findPeak();

    // Narrows the range to the outer edges of the first and the last entry
    // whose count reaches fraction * peak count; an end with no such entry
    // keeps its value. The layout stays until layOut().
    void narrow(double fraction);

    // A counted step whose value lay exactly on the upper end of the range,
    // which the half-open entries leave out (many such steps where a constant
    // pulling speed gives only a few distinct velocities).
    void noteLostAtTop() { ++lostAtTop_; }
    void noteLostAtTop(std::int64_t steps) { lostAtTop_ += steps; }
    std::int64_t lostAtTop() const { return lostAtTop_; }
    std::int64_t counted() const;  // the sum of the entries' counts

    // The range; before any value widened it, the sentinels.
    double low() const { return seen() ? low_ : sentinel_; }
    double high() const { return seen() ? high_ : -sentinel_; }
    double width() const { return width_; }
    double origin() const { return origin_; }
    double peak() const { return peak_; }
    std::int64_t peakCount() const { return peakCount_; }
    std::int32_t size() const { return size_; }

private:
    // Whether a value has set the range: only the start leaves it infinite.
    bool seen() const { return low_ != std::numeric_limits<double>::infinity(); }

    double sentinel_;
    double low_;          // the range: stage-1 extremes, later narrowed
    double high_;
    double origin_ = 0;   // where the current layout starts: low() when it was laid out
    double width_ = 0;    // entry width of the current layout
    std::int32_t size_;   // entries of every layout
    std::vector<HistogramEntry> entries_;
    double peak_ = 0;     // midpoint of the fullest entry
    std::int64_t peakCount_ = 0;
    std::int64_t lostAtTop_ = 0;  // in the pass since the layout
};

}  // namespace pulldist
