#include "resultFiles.h"

int workMeansOutputter(const BinSet& f, const BinSet& r) {
    using pulldist::formatReal;
    pulldist::ResultFile file("work_distributions/workPeaksAndAverages.txt");
    file.row(
        "x_i  PMF_wMean  PMF_wMode   wForwardMean SDwForward wForwardSkewness  wReverseMean SDwReverse "
        "wReverseSkewness \n");
    double PMFmean = 0;
    double PMFmode = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const xBin& F = f[i];
        const xBin& R = r[i];
        file.row(formatReal(F.xi) + "  " + formatReal(PMFmean) + "   " + formatReal(PMFmode) + "   " +
                 formatReal(F.wMean) + "   " + formatReal(F.SDwMean) + "   " + formatReal(F.wSkewness) + "   " +
                 formatReal(R.wMean) + "   " + formatReal(R.SDwMean) + "   " + formatReal(R.wSkewness) + "\n");
        // Row i shows the PMF at the start of bin i: its own half difference
        // is added only after the row, one bin at a time in index order.
        PMFmean = PMFmean + (F.wMean - R.wMean) / 2;
        PMFmode = PMFmode + (F.wPeak - R.wPeak) / 2;
    }
    return file.close() ? 0 : 1;
}
