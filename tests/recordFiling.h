// Steps filed as a reading pass files them, without a file: planned into
// records from the views of the two sets, a batch at a time, and applied in
// order by the pass's one function of each kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "binning/binSetView.h"
#include "binning/rangeFinding.h"
#include "binning/stepCounting.h"

namespace testing_support {

constexpr std::uint32_t forwardFlag = std::uint32_t{1} << 31;
constexpr pulldist::RangeFlags rangeFlags{std::uint32_t{1} << 30, std::uint32_t{1} << 29, std::uint32_t{1} << 28,
                                          std::uint32_t{1} << 27, std::uint32_t{1} << 26};

struct RangeFiling {
    std::int64_t contained = 0;
    std::int64_t notFinite = 0;
    std::ptrdiff_t firstNotFinite = -1;  // the step's index
    std::int64_t zeroLength = 0, onEdge = 0, outside = 0;
};

// Stage 1's filing of n steps, planned and applied `batch` at a time.
inline RangeFiling widen(pulldist::BinSet& forward, pulldist::BinSet& reverse, const pulldist::FiledStep* steps,
                         std::size_t n, std::size_t batch = 64) {
    const pulldist::BinTable table = pulldist::binTableOf(forward, reverse);
    const std::vector<std::uint32_t> tags(batch, 0);
    std::vector<pulldist::RangeRecord> records(batch);
    RangeFiling filing;
    for (std::size_t from = 0; from < n; from += batch) {
        const std::size_t m = std::min(batch, n - from);
        pulldist::planRangeRecords(table.views, steps + from, tags.data(), m, rangeFlags, records.data());
        for (std::size_t k = 0; k < m; ++k) {
            const std::uint32_t tag = records[k].tag;
            if ((tag & rangeFlags.notFinite) && filing.notFinite++ == 0) {
                filing.firstNotFinite = static_cast<std::ptrdiff_t>(from + k);
            }
            filing.zeroLength += (tag & rangeFlags.zeroLength) != 0;
            filing.onEdge += (tag & rangeFlags.onEdge) != 0;
            filing.outside += (tag & rangeFlags.outside) != 0;
        }
        filing.contained += pulldist::applyRangeRecords(records.data(), m, table.bins.data());
    }
    return filing;
}

// A counting pass's filing of n steps, planned and applied `batch` at a
// time; `open` is the traversal under way before and after.
inline std::int64_t count(pulldist::BinSet& forward, pulldist::BinSet& reverse, const pulldist::FiledStep* steps,
                          std::size_t n, pulldist::OpenTraversal& open, std::size_t batch = 64) {
    const pulldist::BinTable table = pulldist::binTableOf(forward, reverse);
    const std::vector<std::uint32_t> tags(batch, 0);
    std::vector<pulldist::CountRecord> records(batch);
    std::int64_t contained = 0;
    for (std::size_t from = 0; from < n; from += batch) {
        const std::size_t m = std::min(batch, n - from);
        pulldist::planCountRecords(table.views, steps + from, tags.data(), m, forwardFlag, records.data());
        contained += pulldist::applyCountRecords(records.data(), m, table.bins.data(), open);
    }
    return contained;
}

}  // namespace testing_support
