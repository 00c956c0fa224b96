#include "resultFiles.h"

int workMeansOutputter(const BinSet& f, const BinSet& r) {
    pulldist::ResultFile file("work_distributions/workPeaksAndAverages.txt");
    file.row(
        "x_i  PMF_wMean  PMF_wMode   wForwardMean SDwForward wForwardSkewness  wReverseMean SDwReverse "
        "wReverseSkewness \n");
    double PMFmean = 0;
    double PMFmode = 0;
    pulldist::RowText row;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const xBin& F = f[i];
        const xBin& R = r[i];
        file.row(row.real(F.xi)
                     .text("  ")
                     .real(PMFmean)
                     .text("   ")
                     .real(PMFmode)
                     .text("   ")
                     .real(F.wMean)
                     .text("   ")
                     .real(F.SDwMean)
                     .text("   ")
                     .real(F.wSkewness)
                     .text("   ")
                     .real(R.wMean)
                     .text("   ")
                     .real(R.SDwMean)
                     .text("   ")
                     .real(R.wSkewness)
                     .line());
        // Row i shows the PMF at the start of bin i: its own half difference
        // is added only after the row, one bin at a time in index order.
        PMFmean = PMFmean + (F.wMean - R.wMean) / 2;
        PMFmode = PMFmode + (F.wPeak - R.wPeak) / 2;
    }
    return file.close() ? 0 : 1;
}
