#include "results/distributionFiles.h"

#include <string>
#include <vector>

#include "results/binFileNames.h"
#include "results/numberText.h"
#include "results/resultFile.h"

namespace pulldist {

namespace {

const char* const velocityHeader = "vForward   wForward   vForwardCount   vReverse   wReverse   vReverseCount \n";
const char* const workHeader = "wForward   wForwardCount  wReverse   wReverseCount\n";

const std::string& velocityRow(RowText& row, const Histogram& F, const Histogram& R, std::size_t j) {
    return row.real(F.midpoint(j))
        .text("  ")
        .real(meanScaledWork(F.entries()[j]))
        .text("   ")
        .count(F.entries()[j].count)
        .text("  ")
        .real(R.midpoint(j))
        .text("  ")
        .real(meanScaledWork(R.entries()[j]))
        .text("   ")
        .count(R.entries()[j].count)
        .line();
}

const std::string& workRow(RowText& row, const Histogram& F, const Histogram& R, std::size_t j) {
    return row.real(F.midpoint(j))
        .text("  ")
        .count(F.entries()[j].count)
        .text("   ")
        .real(R.midpoint(j))
        .text("  ")
        .count(R.entries()[j].count)
        .line();
}

using HistogramOf = const Histogram& (*)(const PositionBin&);
using RowOf = const std::string& (*)(RowText&, const Histogram&, const Histogram&, std::size_t);

// One file per position bin into `directory`; names and loop bounds come
// from the forward set, whose bins match the reverse set's one for one.
int writeDistributions(const char* directory, const char* header, const BinSet& forward, const BinSet& reverse,
                       HistogramOf histogram, RowOf row) {
    if (!makeResultDirectory(directory)) return static_cast<int>(forward.bins.size());
    const std::vector<std::string> names = binFileNames(forward);
    int failures = 0;
    RowText text;
    for (std::size_t i = 0; i < forward.bins.size(); ++i) {
        ResultFile file(std::string(directory) + "/" + names[i]);
        file.row(header);
        const Histogram& F = histogram(forward.bins[i]);
        const Histogram& R = histogram(reverse.bins[i]);
        for (std::size_t j = 0; j < F.entries().size(); ++j) file.row(row(text, F, R, j));
        if (!file.close()) ++failures;
    }
    return failures;
}

}  // namespace

int writeVelocityDistributions(const BinSet& forward, const BinSet& reverse) {
    return writeDistributions(
        "velocity_distributions", velocityHeader, forward, reverse,
        [](const PositionBin& b) -> const Histogram& { return b.velocity; }, velocityRow);
}

int writeWorkDistributions(const BinSet& forward, const BinSet& reverse) {
    return writeDistributions(
        "work_distributions", workHeader, forward, reverse,
        [](const PositionBin& b) -> const Histogram& { return b.work; }, workRow);
}

}  // namespace pulldist
