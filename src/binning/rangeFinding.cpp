#include "binning/rangeFinding.h"

#include "binning/stepLocation.h"

namespace pulldist {

namespace {
// x - x is 0 for every finite x and NaN for an infinity or a NaN: one test
// for several values, without a branch for each.
bool allFinite(double a, double b, double c) {
    return (a - a) + (b - b) + (c - c) == 0;
}
}  // namespace

namespace {
// Why a step lies in no bin: an end on an edge, or a start outside the range
// (a step across an edge inside the range has neither flag, nor has a step
// of zero length, which is no step of a grid, on an edge: a blank line).
std::uint32_t whyInNoBin(const BinSetView& set, const FiledStep& s, const RangeFlags& flags) {
    if (s.X1 != s.X2 && (onBinEdge(set, s.X1) || onBinEdge(set, s.X2))) return flags.onEdge;
    if (set.bins.empty()) return flags.outside;
    const BinView& first = set.bins.front();
    return entryOf((s.X1 - first.start) / first.width, set.bins.size()) < 0 ? flags.outside : 0;
}
}  // namespace

void planRangeRecords(const BinSetViews& views, const FiledStep* steps, const std::uint32_t* tags, std::size_t n,
                      const RangeFlags& flags, RangeRecord* out) {
    for (std::size_t k = 0; k < n; ++k) {
        const FiledStep& s = steps[k];
        const BinSetView& set = s.isForward ? views.forward : views.reverse;
        const BinView* const b = locateStep(set, s.X1, s.X2);
        const double dX = s.X2 - s.X1;
        const double velocity = dX / set.timeStep;
        RangeRecord& r = out[k];
        r.velocity = velocity;
        r.scaledWork = b ? scaledWorkOf(*b, dX, s.work) : 0;
        r.bin = b ? b->index : -1;
        const bool valuesFinite = allFinite(s.X1, s.X2, s.work);
        const bool finite = valuesFinite && allFinite(b ? velocity : 0, r.scaledWork, 0);
        const bool standsStill = b && valuesFinite && dX == 0;
        r.tag = tags[k] | (finite ? 0 : standsStill ? flags.zeroLength : flags.notFinite) |
                (b ? 0 : whyInNoBin(set, s, flags)) | (s.isForward ? flags.forward : 0);
    }
}

std::int64_t applyRangeRecords(const RangeRecord* records, std::size_t n, PositionBin* const* bins) {
    std::int64_t contained = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const RangeRecord& r = records[k];
        if (r.bin < 0) continue;
        ++contained;
        PositionBin& b = *bins[r.bin];
        b.velocity.widenTo(r.velocity);
        b.work.widenTo(r.scaledWork);
    }
    return contained;
}

}  // namespace pulldist
