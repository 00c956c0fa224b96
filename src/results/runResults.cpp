#include "results/runResults.h"

#include "common/threadGroup.h"
#include "results/distributionFiles.h"
#include "results/pmfSummary.h"
#include "report/resultPaths.h"
#include "results/tableFile.h"

namespace pulldist {

void writeRunResults(ResultSet& results, const BinSet& forward, const BinSet& reverse, const SummaryRows& summary,
                     const std::vector<ResultTable>& tables, const std::string& runRecord) {
    // The distribution files, the summary, the tables and the record.
    results.expect(2 * forward.bins.size() + 2 + tables.size());
    // Four writers, two to a directory: the number text of some overlaps the
    // file system work of the others. The calling thread writes the second
    // half of the work distributions and then the files of the whole run.
    constexpr std::size_t halves = 2;
    runOnThreads(4, [&](unsigned task) {
        switch (task) {
            case 1:
                writeVelocityDistributions(results, forward, reverse, {0, halves});
                return;
            case 2:
                writeVelocityDistributions(results, forward, reverse, {1, halves});
                return;
            case 3:
                writeWorkDistributions(results, forward, reverse, {0, halves});
                return;
            default:
                break;
        }
        writeWorkDistributions(results, forward, reverse, {1, halves});
        writePmfSummary(results, summary);
        for (const ResultTable& table : tables) writeTable(results, table);
        ResultFile record(results, inWorkDirectory(runRecordName));
        record.row(runRecord);
        record.finish();
    });
}

}  // namespace pulldist
