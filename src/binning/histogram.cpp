#include "binning/histogram.h"

#include <algorithm>
#include <limits>

namespace pulldist {

Histogram::Histogram(double sentinel, std::int32_t entries)
    : sentinel_(sentinel),
      low_(std::numeric_limits<double>::infinity()),
      high_(-std::numeric_limits<double>::infinity()),
      size_(std::max<std::int32_t>(entries, 0)) {
    entries_.reserve(static_cast<std::size_t>(size_));
}

void Histogram::layOut() {
    if (!seen()) {
        // No step reached the bin: its range stays the reversed sentinels,
        // and the layout runs downwards over them.
        low_ = sentinel_;
        high_ = -sentinel_;
    }
    origin_ = low_;
    width_ = (high_ - low_) / static_cast<double>(size_);
    entries_.assign(static_cast<std::size_t>(size_), HistogramEntry{});
    peak_ = 0;
    peakCount_ = 0;
    lostAtTop_ = 0;
}

std::int64_t Histogram::counted() const {
    std::int64_t n = 0;
    for (const HistogramEntry& e : entries_) n += e.count;
    return n;
}

void Histogram::findPeak() {
    for (std::size_t j = 0; j < entries_.size(); ++j) {
        if (entries_[j].count > peakCount_) {
            peakCount_ = entries_[j].count;
            peak_ = midpoint(j);
        }
    }
}

void Histogram::narrow(double fraction) {
    const double threshold = static_cast<double>(peakCount_) * fraction;
    auto qualifies = [&](const HistogramEntry& e) { return static_cast<double>(e.count) >= threshold; };
    const auto first = std::find_if(entries_.begin(), entries_.end(), qualifies);
    if (first == entries_.end()) return;  // then no entry qualifies from the top either
    const auto last = std::find_if(entries_.rbegin(), entries_.rend(), qualifies);
    low_ = lowerEdge(static_cast<std::size_t>(first - entries_.begin()));
    high_ = upperEdge(static_cast<std::size_t>(entries_.rend() - last) - 1);
}

}  // namespace pulldist
