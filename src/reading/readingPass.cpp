#include "reading/readingPass.h"

#include <limits>

#include "binning/rangeFinding.h"
#include "binning/stepCounting.h"
#include "common/userError.h"
#include "reading/progressLine.h"
#include "reading/step.h"

namespace pulldist {

namespace {

using FileSteps = FilingCounts (*)(BinSet&, BinSet&, const FiledStep*, std::size_t, OpenTraversal&);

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

// One pass: every line becomes a step that goes to `forward` when it points
// the way the bin index grows (`forwardWhenZero` decides a step of zero
// length) and to `reverse` otherwise, where `fileSteps` files it.
PassCounts readingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, bool forwardWhenZero,
                       const PassOptions& options, FileSteps fileSteps) {
    TrajectoryFile file(options.path);
    if (options.sameAs) checkSameFile(file.identity(), *options.sameAs, options.path, stage);
    const FileIdentity read = options.sameAs ? *options.sameAs : file.identity();
    ProgressLine progress(options.progress, read.size, stage);
    // An empty forward set has no direction: every product is NaN, every step
    // goes to reverse, which is empty as well and rejects it.
    const double direction =
        forward.bins.empty() ? std::numeric_limits<double>::quiet_NaN() : forward.bins.front().width;
    PassCounts counts;
    counts.file = read;
    FilingCounts filed;
    OpenTraversal traversal;
    // Steps are filed a batch at a time, in the order of the lines, so that
    // the divisions of neighbouring steps overlap instead of waiting on the
    // parse of the next line. The batch has a fixed size, whatever the file.
    constexpr std::size_t batchSize = 512;
    FiledStep batch[batchSize];
    std::size_t pending = 0;
    auto fileBatch = [&] {
        const std::int64_t firstLineOfBatch = counts.lines - static_cast<std::int64_t>(pending) + 1;
        filed.add(fileSteps(forward, reverse, batch, pending, traversal), firstLineOfBatch, counts.firstNotFiniteLine);
        pending = 0;
    };
    scanLines(
        file.fd(), options.path,
        [&](std::int64_t lineLength, const double fields[fieldsPerLine], int numbers) {
            progress.lineRead(lineLength);
            if (numbers < fieldsPerLine && counts.shortLines++ == 0) counts.firstShortLine = counts.lines + 1;
            const Step s = stepFromFields(fields);
            const double product = direction * s.dX;
            // NaN fails both tests and goes to reverse.
            const bool isForward = forwardWhenZero ? product >= 0 : product > 0;
            batch[pending++] = FiledStep{s.X1, s.X2, s.work, isForward};
            ++counts.lines;
            if (pending == batchSize) fileBatch();
        },
        options.blockSize, read.size);
    fileBatch();
    closeTraversal(traversal);
    counts.contained = filed.contained;
    counts.notFiniteSteps = filed.notFinite;
    return counts;
}

FilingCounts widenRangesOfBatch(BinSet& forward, BinSet& reverse, const FiledStep* steps, std::size_t n,
                                OpenTraversal&) {
    return widenRanges(forward, reverse, steps, n);
}

}  // namespace

PassCounts rangeFindingPass(BinSet& forward, BinSet& reverse, const PassOptions& options) {
    return readingPass(forward, reverse, 1, false, options, widenRangesOfBatch);
}

PassCounts countingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options) {
    return readingPass(forward, reverse, stage, true, options, countSteps);
}

}  // namespace pulldist
