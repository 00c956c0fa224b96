#include "reading/readingPass.h"

#include <algorithm>
#include <limits>

#include "binning/rangeFinding.h"
#include "binning/stepCounting.h"
#include "common/userError.h"
#include "reading/chunkedLines.h"
#include "reading/progressLine.h"
#include "reading/step.h"

namespace pulldist {

namespace {

// The file a later pass opened against the one the first pass read.
void checkSameFile(const FileIdentity& now, const FileIdentity& first, const std::string& path, std::int32_t stage) {
    const std::string when = " before stage " + std::to_string(stage) + ": stopping, no result file is written";
    if (now.device != first.device || now.inode != first.inode) {
        throw UserError(path + " was replaced by another file" + when);
    }
    if (now.size < first.size) {
        throw UserError(path + " shrank from " + std::to_string(first.size) + " to " + std::to_string(now.size) +
                        " bytes" + when);
    }
}

// A line's step, filed under `forward` when it points the way the bin index
// grows (`forwardWhenZero` decides a step of zero length) and under `reverse`
// otherwise.
struct StepDirection {
    double direction;  // the width of forward's bin 0
    bool forwardWhenZero;

    FiledStep stepOf(const double fields[fieldsPerLine]) const {
        const Step s = stepFromFields(fields);
        const double product = direction * s.dX;
        // NaN fails both tests and goes to reverse.
        const bool isForward = forwardWhenZero ? product >= 0 : product > 0;
        return FiledStep{s.X1, s.X2, s.work, isForward};
    }
};

// What every line adds to the counts and the progress line, in line order.
struct LineTally {
    PassCounts& counts;
    ProgressLine& progress;

    void line(std::int64_t length, int numbers) {
        progress.lineRead(length);
        if (numbers < fieldsPerLine && counts.shortLines++ == 0) counts.firstShortLine = counts.lines + 1;
        ++counts.lines;
    }
};

// What a worker's record of a line keeps besides the plan, in its 32-bit
// tag: the line's length (below largestChunk) and two flags.
namespace lineTag {
constexpr std::uint32_t shortLine = std::uint32_t{1} << 31;  // fewer than six numbers
constexpr std::uint32_t notFinite = std::uint32_t{1} << 30;  // a step that is not finite (stage 1)
constexpr std::uint32_t length = notFinite - 1;
static_assert(largestChunk <= length, "a line of a chunk has a length that fits in the tag");

inline std::uint32_t of(std::uint32_t length, int numbers) {
    return length | (numbers < fieldsPerLine ? shortLine : 0);
}
}  // namespace lineTag

// Stage 1's filing: a step widens the ranges of its bin.
struct RangeFiling {
    static constexpr bool forwardWhenZero = false;
    using Record = RangeRecord;
    static FilingCounts fileBatch(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                                  OpenTraversal&) {
        return widenRanges(forward, reverse, steps, n);
    }
    static Record record(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s,
                         std::uint32_t tag) {
        bool finite;
        Record r = rangeRecordOf(forward, reverse, s, tag, finite);
        if (!finite) r.tag |= lineTag::notFinite;
        return r;
    }
    static void records(const BinSetView& forward, const BinSetView& reverse, const FiledStep* steps,
                        const std::uint32_t* tags, std::size_t n, Record* out) {
        rangeRecordsOf(forward, reverse, steps, tags, n, lineTag::notFinite, out);
    }
    static void apply(const Record& r, PositionBin* const* bins, FilingCounts& counts, OpenTraversal&) {
        applyRangeRecord(r, bins, counts);
    }
    static void apply(const Record* r, std::size_t n, PositionBin* const* bins, FilingCounts& counts,
                      OpenTraversal&) {
        for (std::size_t k = 0; k < n; ++k) applyRangeRecord(r[k], bins, counts);
    }
};

// The counting passes' filing: a step is counted into the histograms of its bin.
struct CountFiling {
    static constexpr bool forwardWhenZero = true;
    using Record = CountRecord;
    static FilingCounts fileBatch(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                                  OpenTraversal& open) {
        return countSteps(forward, reverse, steps, n, open);
    }
    static Record record(const BinSetView& forward, const BinSetView& reverse, const FiledStep& s,
                         std::uint32_t tag) {
        return countRecordOf(forward, reverse, s, tag);
    }
    static void records(const BinSetView& forward, const BinSetView& reverse, const FiledStep* steps,
                        const std::uint32_t* tags, std::size_t n, Record* out) {
        countRecordsOf(forward, reverse, steps, tags, n, out);
    }
    static void apply(const Record& r, PositionBin* const* bins, FilingCounts& counts, OpenTraversal& open) {
        applyCountRecord(r, bins, open, counts);
    }
    static void apply(const Record* r, std::size_t n, PositionBin* const* bins, FilingCounts& counts,
                      OpenTraversal& open) {
        applyCountRecords(r, n, bins, open, counts);
    }
};

// The pass on the calling thread: steps filed a batch at a time, in the
// order of the lines, so that the divisions of neighbouring steps overlap
// instead of waiting on the parse of the next line. The batch has a fixed
// size, whatever the file.
template <class Filing>
void fileOnOneThread(BinSet& forward, BinSet& reverse, const StepDirection& direction, const PassOptions& options,
                     int fd, std::int64_t size, LineTally& tally, FilingCounts& filed, OpenTraversal& traversal) {
    constexpr std::size_t batchSize = 512;
    FiledStep batch[batchSize];
    std::size_t pending = 0;
    PassCounts& counts = tally.counts;
    auto fileBatch = [&] {
        const std::int64_t firstLineOfBatch = counts.lines - static_cast<std::int64_t>(pending) + 1;
        filed.add(Filing::fileBatch(forward, reverse, batch, pending, traversal), firstLineOfBatch,
                  counts.firstNotFiniteLine);
        pending = 0;
    };
    scanLines(
        fd, options.path,
        [&](std::int64_t lineLength, const double fields[fieldsPerLine], int numbers) {
            tally.line(lineLength, numbers);
            batch[pending++] = direction.stepOf(fields);
            if (pending == batchSize) fileBatch();
        },
        options.blockSize, size);
    fileBatch();
}

// What a worker turns its lines into: steps and their tags, a batch at a
// time, planned from the worker's own copy of the views and the direction.
template <class Filing>
struct Recorder {
    static constexpr std::size_t batch = 64;  // the steps and their plans stay in the first-level cache
    BinSetView forward, reverse;
    StepDirection direction;
    FiledStep steps[batch];
    std::uint32_t tags[batch];

    void line(std::size_t k, std::uint32_t length, const double fields[fieldsPerLine], int numbers) {
        steps[k] = direction.stepOf(fields);
        tags[k] = lineTag::of(length, numbers);
    }
    void records(std::size_t n, typename Filing::Record* out) const {
        Filing::records(forward, reverse, steps, tags, n, out);
    }
};

// The pass on worker threads: they read chunks of the file, turn the lines
// into steps and plan their filing, which only reads the bins; the calling
// thread applies the plans in the order of the lines.
template <class Filing>
void fileOnThreads(BinSet& forward, BinSet& reverse, const StepDirection& direction, const PassOptions& options,
                   unsigned workers, int fd, std::int64_t size, LineTally& tally, FilingCounts& filed,
                   OpenTraversal& traversal) {
    using Record = typename Filing::Record;
    // The workers plan from copies of the bins' geometry and layouts, and
    // name a bin by its place in the table.
    const std::vector<PositionBin*> table = binTableOf(forward, reverse);
    PositionBin* const* const bins = table.data();
    const BinSetView forwardView = viewOf(forward, 0);
    const BinSetView reverseView = viewOf(reverse, static_cast<std::int32_t>(forward.bins.size()));
    const Recorder<Filing> recorder{forwardView, reverseView, direction, {}, {}};
    std::size_t chunkSize = options.chunkSize > 0 ? options.chunkSize : chunkSizeFor(size, workers);
    if (chunkSize > largestChunk) chunkSize = largestChunk;
    PassCounts& counts = tally.counts;
    ProgressLine& progress = tally.progress;
    // The line numbers of the first short line and the first step that is
    // not finite, and their counts, as the serial pass keeps them.
    const auto noteFlags = [&](std::uint32_t tag, std::int64_t line) {
        if ((tag & lineTag::shortLine) && counts.shortLines++ == 0) counts.firstShortLine = line;
        if ((tag & lineTag::notFinite) && filed.notFinite++ == 0) counts.firstNotFiniteLine = line;
    };
    const auto onRecords = [&](const Record* records, std::size_t n) {
        // A block at a time: first the lines, their lengths and flags, in
        // order (which brings the records, written on another core, into
        // this core's cache), then the steps, in order.
        constexpr std::size_t block = 256;
        for (std::size_t from = 0; from < n; from += block) {
            const Record* const r = records + from;
            const std::size_t m = std::min(block, n - from);
            std::int64_t line = counts.lines;
            progress.linesRead(m, [&](std::size_t k) {
                __builtin_prefetch(reinterpret_cast<const char*>(r + k) + 2048);
                const std::uint32_t tag = r[k].tag;
                ++line;
                if (tag & (lineTag::shortLine | lineTag::notFinite)) noteFlags(tag, line);
                return tag & lineTag::length;
            });
            counts.lines = line;
            Filing::apply(r, m, bins, filed, traversal);
        }
    };
    // A line the calling thread reads itself, of any length.
    const auto onLine = [&](std::int64_t length, const double fields[fieldsPerLine], int numbers) {
        tally.line(length, numbers);
        const Record r = Filing::record(forwardView, reverseView, direction.stepOf(fields), 0);
        if (r.tag & lineTag::notFinite) noteFlags(lineTag::notFinite, counts.lines);
        Filing::apply(r, bins, filed, traversal);
    };
    scanLinesOnThreads<Record>(fd, options.path, size, workers, chunkSize, recorder, onRecords, onLine);
}

// One pass: every line becomes a step filed as Filing files it.
template <class Filing>
PassCounts readingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options) {
    TrajectoryFile file(options.path);
    if (options.sameAs) checkSameFile(file.identity(), *options.sameAs, options.path, stage);
    const FileIdentity read = options.sameAs ? *options.sameAs : file.identity();
    ProgressLine progress(options.progress, read.size, stage);
    // An empty forward set has no direction: every product is NaN, every step
    // goes to reverse, which is empty as well and rejects it.
    const StepDirection direction{
        forward.bins.empty() ? std::numeric_limits<double>::quiet_NaN() : forward.bins.front().width,
        Filing::forwardWhenZero};
    PassCounts counts;
    counts.file = read;
    LineTally tally{counts, progress};
    FilingCounts filed;
    OpenTraversal traversal;
    const unsigned threads = passThreads(options.threads);
    // A record names a bin by a 32-bit place in the table of both sets.
    const bool tableFits = forward.bins.size() + reverse.bins.size() <=
                           static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    if (threads <= 1 || !tableFits) {
        fileOnOneThread<Filing>(forward, reverse, direction, options, file.fd(), read.size, tally, filed, traversal);
    } else {
        fileOnThreads<Filing>(forward, reverse, direction, options, threads, file.fd(), read.size, tally, filed,
                              traversal);
    }
    closeTraversal(traversal);
    counts.contained = filed.contained;
    counts.notFiniteSteps = filed.notFinite;
    return counts;
}

}  // namespace

PassCounts rangeFindingPass(BinSet& forward, BinSet& reverse, const PassOptions& options) {
    return readingPass<RangeFiling>(forward, reverse, 1, options);
}

PassCounts countingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options) {
    return readingPass<CountFiling>(forward, reverse, stage, options);
}

}  // namespace pulldist
