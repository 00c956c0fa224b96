#include "statistics/inputGroups.h"

namespace pulldist {

InputGroup inputAlone(std::size_t inputs, std::size_t f) {
    InputGroup g(inputs, false);
    if (f < inputs) g[f] = true;
    return g;
}

InputGroup allInputsBut(std::size_t inputs, std::size_t f) {
    InputGroup g(inputs, true);
    if (f < inputs) g[f] = false;
    return g;
}

GroupPmf pmfOfInputs(const CycleSums& sums, const InputGroup& group) {
    std::vector<const CellSums*> inputs, clusters;
    for (std::size_t f = 0; f < sums.inputs() && f < group.size(); ++f) {
        if (group[f]) inputs.push_back(sums.input(f));
    }
    for (std::size_t c = 0; c < sums.clusters(); ++c) {
        const CycleSums::InputSpan span = sums.inputsOfCluster(c);
        bool inside = true;
        for (std::size_t f = span.first; f <= span.last && inside; ++f) inside = f < group.size() && group[f];
        if (inside) clusters.push_back(sums.cluster(c));
    }
    const std::vector<PlaceMean> means = placeMeansOf(inputs, sums.bins());
    GroupPmf g;
    g.pmf = pmfAtEdges(means);
    g.error = clusteredErrors(clusters, means).pmf;
    return g;
}

}  // namespace pulldist
