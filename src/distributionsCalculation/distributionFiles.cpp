#include "resultFiles.h"

namespace {

using pulldist::formatReal;

// Mean scaled work of a velocity entry, each sample weighted by the fraction
// of the bin width its step covered; 0 where nothing was counted.
double meanWork(const velocityBin& e) { return e.weight > 0 ? e.work / e.weight : 0; }

std::string velocityRow(const velocityBin& F, const velocityBin& R) {
    return formatReal((F.vMin + F.vMax) / 2) + "  " + formatReal(meanWork(F)) + "   " +
           std::to_string(F.count) + "  " + formatReal((R.vMin + R.vMax) / 2) + "  " +
           formatReal(meanWork(R)) + "   " + std::to_string(R.count) + "\n";
}

std::string workRow(const workBin& F, const workBin& R) {
    return formatReal((F.wMin + F.wMax) / 2) + "  " + std::to_string(F.count) + "   " +
           formatReal((R.wMin + R.wMax) / 2) + "  " + std::to_string(R.count) + "\n";
}

// Writes one file per position bin into `directory`, forward and reverse
// histograms of the same bin side by side, one entry per row.
template <class Histogram, class Row>
int writeDistributions(const char* directory, const char* header, const BinSet& forward,
                       const BinSet& reverse, Histogram histogram, Row row) {
    if (!pulldist::makeResultDirectory(directory)) return static_cast<int>(forward.size());
    const std::vector<std::string> names = pulldist::binFileNames(forward);
    int failures = 0;
    for (std::size_t i = 0; i < forward.size(); ++i) {
        pulldist::ResultFile file(std::string(directory) + "/" + names[i]);
        file.row(header);
        const auto& F = histogram(forward[i]);
        const auto& R = histogram(reverse[i]);
        for (std::size_t j = 0; j < F.size(); ++j) file.row(row(F[j], R[j]));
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
