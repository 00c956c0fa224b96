// The bin edges that the added files show and the one-way sweeps pass: the
// bins' own edges (start + i · width, each product and sum rounded), but the
// last one is the range's end as the user gave it. start + B · width can land
// a rounding step beyond that end, so a pull that ends exactly at END would
// never reach the computed edge; the specified files keep the bins' own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "binning/positionBin.h"

namespace pulldist {

class RangeEdges {
public:
    // `end`: the range's end as given; NaN for the set's own last edge.
    RangeEdges(const BinSet& forward, double end) : set_(&forward), end_(end) {}

    std::size_t count() const { return set_->bins.empty() ? 0 : set_->bins.size() + 1; }
    double at(std::size_t i) const {
        return i == set_->bins.size() && end_ == end_ ? end_ : edgeOf(*set_, i);
    }
    // The end of bin i: the next edge.
    double endOf(std::size_t bin) const { return at(bin + 1); }
    std::vector<double> all() const {
        std::vector<double> edges;
        for (std::size_t i = 0; i < count(); ++i) edges.push_back(at(i));
        return edges;
    }

private:
    const BinSet* set_;
    double end_;
};

// The first edge ahead of a sweep that starts at u, on the coordinate the
// edges are `oriented` along (each edge times the sign of the bin width, in
// the order of their index): a forward sweep moves up it and passes the edges
// in the order of their index, a reverse one down and against it. `next` is
// that edge's index, -1 for none; `fromFirstEdge` says whether it is the
// first edge of the range in the sweep's direction (x_0 forward, x_B
// reverse). A sweep that starts on the far end of the range, or beyond it,
// leaves the range at once: it has no edge ahead that matters.
struct EdgeAhead {
    std::ptrdiff_t next = -1;
    bool fromFirstEdge = false;
};
inline EdgeAhead firstEdgeAhead(const std::vector<double>& oriented, bool forward, double u) {
    EdgeAhead a;
    if (oriented.empty()) return a;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(oriented.size()) - 1;
    if (forward) {
        const auto ahead = std::lower_bound(oriented.begin(), oriented.end(), u);
        a.next = ahead == oriented.end() ? -1 : ahead - oriented.begin();
        a.fromFirstEdge = a.next == 0;
    } else {
        const auto beyond = std::upper_bound(oriented.begin(), oriented.end(), u);
        a.next = (beyond - oriented.begin()) - 1;
        a.fromFirstEdge = a.next == last;
    }
    const std::ptrdiff_t farEnd = forward ? last : 0;
    if (!a.fromFirstEdge && a.next == farEnd && u == oriented[static_cast<std::size_t>(farEnd)]) a.next = -1;
    return a;
}

// The share of a step's length from X1 to X2 that lies before an edge it
// passes, in [0, 1]: a sweep's work at the edge is the work before the step
// plus this share of the step's work. A step of no length (an edge in the
// small gap between two lines of a sweep) adds none of its work.
inline double shareBeforeEdge(double edge, double X1, double X2) {
    const double dX = X2 - X1;
    const double share = dX != 0 ? (edge - X1) / dX : 0;
    return std::min(1.0, std::max(0.0, share));
}

}  // namespace pulldist
