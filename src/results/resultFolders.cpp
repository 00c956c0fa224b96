#include "results/resultFolders.h"

#include <set>

#include "results/binFileNames.h"
#include "results/pmfSummary.h"

namespace pulldist {

void prepareResultFolders(ResultSet& results) {
    results.prepareDirectory(velocityDirectory);
    results.prepareDirectory(workDirectory);
}

void refuseNamesInTheWay(const ResultSet& results, const BinSet& forward) {
    // Almost always nothing stands in the way: the names of the run's files
    // are made only when something does.
    const std::vector<std::string> inTheWay = results.entriesInTheWay();
    if (inTheWay.empty()) return;
    std::set<std::string> names = {inWorkDirectory(pmfSummaryFileName), inWorkDirectory(runRecordName)};
    for (const std::string& name : binFileNames(forward)) {
        names.insert(std::string(velocityDirectory) + "/" + name);
        names.insert(inWorkDirectory(name));
    }
    for (const std::string& entry : inTheWay) {
        if (names.count(entry) != 0) results.refuseIfInTheWay(entry);
    }
}

}  // namespace pulldist
