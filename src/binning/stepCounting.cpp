#include "binning/stepCounting.h"

#include <cmath>

#include "binning/stepLocation.h"

namespace pulldist {

void planCountRecords(const BinSetViews& views, const FiledStep* steps, const std::uint32_t* tags, std::size_t n,
                      std::uint32_t forwardFlag, CountRecord* out) {
    for (std::size_t k = 0; k < n; ++k) {
        const FiledStep& s = steps[k];
        const BinSetView& set = s.isForward ? views.forward : views.reverse;
        CountRecord& r = out[k];
        r.X1 = s.X1;
        r.X2 = s.X2;
        r.work = s.work;
        r.tag = tags[k] | (s.isForward ? forwardFlag : 0);
        const double dX = s.X2 - s.X1;
        const double v = dX / set.timeStep;  // the set's time step, read before the lookup
        const BinView* const b = locateStep(set, s.X1, s.X2);
        if (!b) {
            r.bin = -1;
            r.velocityEntry = r.workEntry = CountRecord::notCounted;
            r.weight = r.scaledWork = r.speed = 0;
            continue;
        }
        r.bin = b->index;
        r.weight = weightOf(*b, dX);
        r.speed = std::fabs(v);
        r.scaledWork = scaledWorkOf(*b, dX, s.work);
        // A work that is not finite would turn the entry's work sum into NaN:
        // such a step is left out of the velocity histogram. A velocity that
        // is not finite finds no entry by itself.
        const bool finiteWork = std::isfinite(s.work);
        const std::int32_t velocityEntry = finiteWork ? static_cast<std::int32_t>(b->velocity.entryFor(v)) : -1;
        const std::int32_t workEntry = static_cast<std::int32_t>(b->work.entryFor(r.scaledWork));
        r.velocityEntry = velocityEntry >= 0                              ? velocityEntry
                          : finiteWork && v == b->velocity.high()       ? CountRecord::atTop
                                                                          : CountRecord::notCounted;
        r.workEntry = workEntry >= 0                         ? workEntry
                      : r.scaledWork == b->work.high()       ? CountRecord::atTop
                                                               : CountRecord::notCounted;
    }
}

namespace {
// A line of zero length whose bin (or set) is not that of the traversal
// under way: its histogram entries as any step's, the traversal untouched. Its
// scaled work, infinite or NaN, enters no work entry, so that it adds to no
// work sum; it may lie on the upper end of a range that reaches infinity.
std::int64_t fileOutsideTraversal(const CountRecord& r, PositionBin* bin) {
    if (!bin) return 0;
    if (r.velocityEntry >= 0) {
        bin->velocity.entryData()[r.velocityEntry].add(r.weight, r.work);
    } else if (r.velocityEntry == CountRecord::atTop) {
        bin->velocity.noteLostAtTop(1);
    }
    if (r.workEntry == CountRecord::atTop) bin->work.noteLostAtTop(1);
    return 1;
}
}  // namespace

void closeTraversal(OpenTraversal& open) {
    if (open.bin && open.steps > 0) {
        open.bin->traversalSums.add(open.scaledWork, static_cast<double>(open.steps));
    }
    open = OpenTraversal{};
}

std::int64_t applyCountRecords(const CountRecord* records, std::size_t n, PositionBin* const* bins,
                               OpenTraversal& open) {
    // The entries of the steps a little ahead are fetched into the cache
    // while the earlier ones are counted.
    constexpr std::size_t ahead = 16;
    for (std::size_t k = 0; k < n && k < ahead; ++k) prefetchEntries(records[k], bins);
    std::int64_t contained = 0;
    std::size_t k = 0;
    while (k < n) {
        const std::int32_t index = records[k].bin;
        PositionBin* const bin = index >= 0 ? bins[index] : nullptr;
        if (bin != open.bin) {
            // Tested only where the bin changes, not for every step of a run.
            if (isZeroLength(records[k])) {
                contained += fileOutsideTraversal(records[k], bin);
                ++k;
                continue;
            }
            closeTraversal(open);
            open.bin = bin;
        }
        if (!bin) {
            while (k < n && records[k].bin < 0) ++k;
            continue;
        }
        // A run of steps in one bin: a traversal, or its part in these records.
        HistogramEntry* const velocity = bin->velocity.entryData();
        HistogramEntry* const work = bin->work.entryData();
        double scaledWork = bin->workSums.scaledWork, speed = bin->workSums.speed;
        std::int64_t counted = bin->workSums.count;
        double traversalWork = open.scaledWork;
        std::int64_t traversalSteps = open.steps;
        std::int64_t velocityAtTop = 0, workAtTop = 0;
        const std::size_t first = k;
        do {
            if (k + ahead < n) prefetchEntries(records[k + ahead], bins);
            const CountRecord& r = records[k];
            if (r.velocityEntry >= 0) {
                velocity[r.velocityEntry].add(r.weight, r.work);
            } else if (r.velocityEntry == CountRecord::atTop) {
                ++velocityAtTop;
            }
            if (r.workEntry >= 0) {
                work[r.workEntry].add(r.weight, r.work);
                scaledWork += r.scaledWork;
                counted += 1;
                speed += r.speed;
                traversalWork += r.scaledWork;
                traversalSteps += 1;
            } else if (r.workEntry == CountRecord::atTop) {
                ++workAtTop;
            }
            ++k;
        } while (k < n && records[k].bin == index);
        contained += static_cast<std::int64_t>(k - first);
        bin->workSums.scaledWork = scaledWork;
        bin->workSums.speed = speed;
        bin->workSums.count = counted;
        open.scaledWork = traversalWork;
        open.steps = traversalSteps;
        bin->velocity.noteLostAtTop(velocityAtTop);
        bin->work.noteLostAtTop(workAtTop);
    }
    return contained;
}

}  // namespace pulldist
