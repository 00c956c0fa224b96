#include "binning/stepCounting.h"

#include <cmath>

#include "binning/stepLocation.h"

namespace pulldist {

namespace {

// The plan from a bin set or from its view: the same expressions on the same
// values, so the same plan to the bit.
// `where` receives the bin (of the set or of the view) the step lies in.
template <class Set, class Bin>
CountPlan planCountIn(Set& set, const FiledStep& s, Bin** where) {
    CountPlan p;
    const double dX = s.X2 - s.X1;
    const double v = dX / set.timeStep;  // the set's time step, read before the lookup
    auto* const located = locateStep(set, s.X1, s.X2);
    *where = located;
    p.bin = binOf(located);
    if (!located) return p;
    const auto& b = *located;
    p.weight = weightOf(b, dX);
    p.speed = std::fabs(v);
    p.scaledWork = scaledWorkOf(b, dX, s.work);
    // A work that is not finite would turn the entry's work sum into NaN: such
    // a step is left out of the velocity histogram. A velocity that is not
    // finite finds no entry by itself.
    p.velocityEntry = std::isfinite(s.work) ? static_cast<std::int32_t>(b.velocity.entryFor(v)) : -1;
    p.workEntry = static_cast<std::int32_t>(b.work.entryFor(p.scaledWork));
    p.velocityAtTop = p.velocityEntry < 0 && std::isfinite(s.work) && v == b.velocity.high();
    p.workAtTop = p.workEntry < 0 && p.scaledWork == b.work.high();
    return p;
}

}  // namespace

CountPlan planCount(BinSet& forward, BinSet& reverse, const FiledStep& s) {
    PositionBin* where;
    return planCountIn(s.isForward ? forward : reverse, s, &where);
}

CountPlan planCount(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s) {
    const BinView* where;
    return planCountIn(s.isForward ? forward : reverse, s, &where);
}

namespace {
inline void recordOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s, std::uint32_t tag,
                     CountRecord& r) {
    const BinView* where;
    const CountPlan p = planCountIn(s.isForward ? forward : reverse, s, &where);
    r.weight = p.weight;
    r.scaledWork = p.scaledWork;
    r.speed = p.speed;
    r.work = s.work;
    r.bin = where ? where->index : -1;
    r.velocityEntry = p.velocityAtTop ? CountRecord::atTop : p.velocityEntry;
    r.workEntry = p.workAtTop ? CountRecord::atTop : p.workEntry;
    r.tag = tag;
}
}  // namespace

CountRecord countRecordOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s,
                          std::uint32_t tag) {
    CountRecord r;
    recordOf(forward, reverse, s, tag, r);
    return r;
}

void countRecordsOf(const BinSetView& forward, const BinSetView& reverse, const FiledStep* steps,
                    const std::uint32_t* tags, std::size_t n, CountRecord* out) {
    for (std::size_t k = 0; k < n; ++k) recordOf(forward, reverse, steps[k], tags[k], out[k]);
}

void closeTraversal(OpenTraversal& open) {
    if (open.bin && open.steps > 0) {
        open.bin->traversalSums.add(open.scaledWork, static_cast<double>(open.steps));
    }
    open = OpenTraversal{};
}

void applyCountRecords(const CountRecord* records, std::size_t n, PositionBin* const* bins, OpenTraversal& open,
                       FilingCounts& counts) {
    // The entries of the steps a little ahead are fetched into the cache
    // while the earlier ones are counted.
    constexpr std::size_t ahead = 16;
    for (std::size_t k = 0; k < n && k < ahead; ++k) prefetchEntries(records[k], bins);
    std::int64_t contained = counts.contained;
    std::size_t k = 0;
    while (k < n) {
        const std::int32_t index = records[k].bin;
        PositionBin* const bin = index >= 0 ? bins[index] : nullptr;
        if (bin != open.bin) {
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
    counts.contained = contained;
}

FilingCounts countSteps(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                        OpenTraversal& open) {
    FilingCounts counts;
    inTwoPhases<CountPlan>(
        steps, n,
        [&](const FiledStep& s) {
            // The histogram entries are scattered over the bins' tables;
            // fetching them now lets the updates, made once the whole run is
            // planned, find them in the cache instead of waiting on memory one
            // step at a time.
            const CountPlan p = planCount(forward, reverse, s);
            prefetchEntries(p);
            return p;
        },
        [&](const CountPlan& p, const FiledStep& s, std::size_t) { applyCount(p, s.work, open, counts); });
    return counts;
}

}  // namespace pulldist
