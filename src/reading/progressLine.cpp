#include "reading/progressLine.h"

#include "common/console.h"

#include <algorithm>
#include <limits>

namespace pulldist {

ProgressLine::ProgressLine(std::FILE* out, std::int64_t fileSize, std::int32_t stage)
    : out_(out), fileSize_(fileSize), nextShown_(nextThreshold()), stage_(stage) {}

void ProgressLine::advance() {
    // percent < current * 100 / fileSize held for this line: show one more.
    if (percent_ == std::numeric_limits<std::int32_t>::max()) {
        nextShown_ = std::numeric_limits<std::int64_t>::max();
        return;
    }
    ++percent_;
    if (stage_ > 1) {
        std::fprintf(out_, "\rStage %d -->  %d%% read..... ", static_cast<int>(stage_), static_cast<int>(percent_));
    } else {
        std::fprintf(out_, "\r%d%% read..... ", static_cast<int>(percent_));
    }
    flushConsole(out_);
    nextShown_ = nextThreshold();
}

std::int64_t ProgressLine::nextThreshold() const {
    // The next percentage shows once current * 100 >= (percent + 1) * fileSize,
    // which is percent < floor(current * 100 / fileSize) without a division per
    // line: the threshold is ceil((percent + 1) * fileSize / 100), formed from
    // the quotient and remainder of fileSize / 100 so that it cannot overflow.
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t step = static_cast<std::int64_t>(percent_) + 1;
    const std::int64_t quotient = fileSize_ / 100;
    const std::int64_t remainder = fileSize_ % 100;
    const std::int64_t part = (step * remainder + 99) / 100;
    if (quotient > 0 && step > (most - part) / quotient) return most;
    return std::max<std::int64_t>(1, step * quotient + part);
}

}  // namespace pulldist
