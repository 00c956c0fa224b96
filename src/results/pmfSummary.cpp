#include "results/pmfSummary.h"

#include <string>

#include "results/numberText.h"
#include "results/resultFile.h"
#include "results/resultFolders.h"

namespace pulldist {

void writePmfSummary(ResultSet& results, const SummaryRows& rows) {
    ResultFile file(results, inWorkDirectory(pmfSummaryFileName));
    file.row(
        "x_i  PMF_wMean  PMF_wMode   wForwardMean SDwForward wForwardSkewness  wReverseMean SDwReverse "
        "wReverseSkewness \n");
    RowText text(file.text());
    SummaryRow r;
    for (std::size_t i = 0; i < rows.rows; ++i) {
        rows.makeRow(i, r);
        text.real(r.start)
            .text("  ")
            .real(r.pmfMean)
            .text("   ")
            .real(r.pmfMode)
            .text("   ")
            .real(r.forwardMean)
            .text("   ")
            .real(r.forwardError)
            .text("   ")
            .real(r.forwardSkewness)
            .text("   ")
            .real(r.reverseMean)
            .text("   ")
            .real(r.reverseError)
            .text("   ")
            .real(r.reverseSkewness)
            .line();
        file.rowWritten();
    }
    file.finish();
}

}  // namespace pulldist
