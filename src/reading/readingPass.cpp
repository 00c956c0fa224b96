#include "reading/readingPass.h"

#include <limits>

#include "binning/rangeFinding.h"
#include "binning/stepCounting.h"
#include "reading/progressLine.h"
#include "reading/step.h"

namespace pulldist {

namespace {

using FileSteps = std::int64_t (*)(BinSet&, BinSet&, const FiledStep*, std::size_t);

// One pass: every line becomes a step that goes to `forward` when it points
// the way the bin index grows (`forwardWhenZero` decides a step of zero
// length) and to `reverse` otherwise, where `fileSteps` files it.
PassCounts readingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, bool forwardWhenZero,
                       const PassOptions& options, FileSteps fileSteps) {
    TrajectoryFile file(options.path);
    ProgressLine progress(options.progress, file.size(), stage);
    // An empty forward set has no direction: every product is NaN, every step
    // goes to reverse, which is empty as well and rejects it.
    const double direction =
        forward.bins.empty() ? std::numeric_limits<double>::quiet_NaN() : forward.bins.front().width;
    PassCounts counts;
    // Steps are filed a batch at a time, in the order of the lines, so that
    // the divisions of neighbouring steps overlap instead of waiting on the
    // parse of the next line. The batch has a fixed size, whatever the file.
    constexpr std::size_t batchSize = 512;
    FiledStep batch[batchSize];
    std::size_t pending = 0;
    auto fileBatch = [&] {
        counts.contained += fileSteps(forward, reverse, batch, pending);
        pending = 0;
    };
    scanLines(
        file.fd(), options.path,
        [&](std::int64_t lineLength, const double fields[fieldsPerLine]) {
            progress.lineRead(lineLength);
            const Step s = stepFromFields(fields);
            const double product = direction * s.dX;
            // NaN fails both tests and goes to reverse.
            const bool isForward = forwardWhenZero ? product >= 0 : product > 0;
            batch[pending++] = FiledStep{s.X1, s.X2, s.work, isForward};
            if (pending == batchSize) fileBatch();
            ++counts.lines;
        },
        options.blockSize);
    fileBatch();
    return counts;
}

}  // namespace

PassCounts rangeFindingPass(BinSet& forward, BinSet& reverse, const PassOptions& options) {
    return readingPass(forward, reverse, 1, false, options, widenRanges);
}

PassCounts countingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options) {
    return readingPass(forward, reverse, stage, true, options, countSteps);
}

}  // namespace pulldist
