#include "binning/binSetView.h"

namespace pulldist {

namespace {
HistogramView viewOf(const Histogram& h) {
    return HistogramView{h.origin(), h.width(), h.high(), h.entries().size()};
}
}  // namespace

BinSetView viewOf(BinSet& set) {
    BinSetView view;
    view.timeStep = set.timeStep;
    view.bins.reserve(set.bins.size());
    for (PositionBin& b : set.bins) {
        view.bins.push_back(BinView{b.start, b.end, b.width, &b, viewOf(b.velocity), viewOf(b.work)});
    }
    return view;
}

}  // namespace pulldist
