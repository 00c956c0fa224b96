#include "statistics/summaryRows.h"

#include <memory>

#include "statistics/pmfErrors.h"

namespace pulldist {

SummaryRows summaryRowsOf(const BinSet& forward, const BinSet& reverse) {
    struct Sums {
        double mean = 0, mode = 0;
    };
    auto sums = std::make_shared<Sums>();
    SummaryRows s;
    s.rows = forward.bins.size();
    s.makeRow = [&forward, &reverse, sums](std::size_t i, SummaryRow& row) {
        if (i == 0) *sums = Sums{};
        const PositionBin& F = forward.bins[i];
        const PositionBin& R = reverse.bins[i];
        row = SummaryRow{F.start,
                         sums->mean,
                         sums->mode,
                         F.moments.mean,
                         F.moments.standardError,
                         F.moments.skewness,
                         R.moments.mean,
                         R.moments.standardError,
                         R.moments.skewness};
        // Bin i's own half difference is added only after its row, one bin at
        // a time in index order: the order of the additions fixes the last digits.
        sums->mean = sums->mean + meanPmfStep(F, R);
        sums->mode = sums->mode + (F.work.peak() - R.work.peak()) / 2;
    };
    return s;
}

}  // namespace pulldist
