#include "binning/binSetView.h"

namespace pulldist {

namespace {
HistogramView viewOf(const Histogram& h) {
    return HistogramView{h.origin(), h.width(), h.high(), h.entries().size()};
}
}  // namespace

BinSetView viewOf(BinSet& set, std::int32_t firstIndex) {
    BinSetView view;
    view.timeStep = set.timeStep;
    view.bins.reserve(set.bins.size());
    std::int32_t index = firstIndex;
    for (PositionBin& b : set.bins) {
        view.bins.push_back(BinView{b.start, b.end, b.width, &b, index++, viewOf(b.velocity), viewOf(b.work)});
    }
    return view;
}

std::vector<PositionBin*> binTableOf(BinSet& forward, BinSet& reverse) {
    std::vector<PositionBin*> table;
    table.reserve(forward.bins.size() + reverse.bins.size());
    for (BinSet* set : {&forward, &reverse}) {
        for (PositionBin& b : set->bins) table.push_back(&b);
    }
    return table;
}

}  // namespace pulldist
