#include "resultFiles.h"

namespace {

using pulldist::RowText;

// Mean scaled work of a velocity entry, each sample weighted by the fraction
// of the bin width its step covered; 0 where nothing was counted.
double meanWork(const velocityBin& e) {
    return e.weight > 0 ? e.work / e.weight : 0;
}

const std::string& velocityRow(RowText& row, const velocityBin& F, const velocityBin& R) {
    return row.real((F.vMin + F.vMax) / 2)
        .text("  ")
        .real(meanWork(F))
        .text("   ")
        .count(F.count)
        .text("  ")
        .real((R.vMin + R.vMax) / 2)
        .text("  ")
        .real(meanWork(R))
        .text("   ")
        .count(R.count)
        .line();
}

const std::string& workRow(RowText& row, const workBin& F, const workBin& R) {
    return row.real((F.wMin + F.wMax) / 2)
        .text("  ")
        .count(F.count)
        .text("   ")
        .real((R.wMin + R.wMax) / 2)
        .text("  ")
        .count(R.count)
        .line();
}

// Writes one file per position bin into `directory`, forward and reverse
// histograms of the same bin side by side, one entry per row.
template <class Histogram, class Row>
int writeDistributions(const char* directory, const char* header, const BinSet& forward, const BinSet& reverse,
                       Histogram histogram, Row row) {
    if (!pulldist::makeResultDirectory(directory)) return static_cast<int>(forward.size());
    const std::vector<std::string> names = pulldist::binFileNames(forward);
    int failures = 0;
    RowText text;
    for (std::size_t i = 0; i < forward.size(); ++i) {
        pulldist::ResultFile file(std::string(directory) + "/" + names[i]);
        file.row(header);
        const auto& F = histogram(forward[i]);
        const auto& R = histogram(reverse[i]);
        for (std::size_t j = 0; j < F.size(); ++j) file.row(row(text, F[j], R[j]));
        if (!file.close()) ++failures;
    }
    return failures;
}

}  // namespace

int outputVelocityDistributions(BinSet forward, BinSet reverse) {
    return writeDistributions(
        "velocity_distributions", "vForward   wForward   vForwardCount   vReverse   wReverse   vReverseCount \n",
        forward, reverse, [](const xBin& b) -> const std::vector<velocityBin>& { return b.V; }, velocityRow);
}

int outputWorkDistributions(BinSet forward, BinSet reverse) {
    return writeDistributions(
        "work_distributions", "wForward   wForwardCount  wReverse   wReverseCount\n", forward, reverse,
        [](const xBin& b) -> const std::vector<workBin>& { return b.W; }, workRow);
}
