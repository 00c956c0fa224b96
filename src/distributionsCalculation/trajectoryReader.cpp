#include "trajectoryReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "lineScanner.h"
#include "sampleBinning.h"
#include "userError.h"

namespace pulldist {

const char* const trajectoryFileName = "FR.txt";

Sample sampleFromFields(const double f[6]) {
    const double x1 = f[0], x2 = f[1], F = f[2], xx1 = f[3], xx2 = f[4], FF = f[5];
    Sample s;
    s.X1 = x1 - xx1;
    s.X2 = x2 - xx2;
    s.dX = s.X2 - s.X1;
    // The two displacements, then the two products, then their sum.
    const double d1 = x2 - x1;
    const double d2 = xx2 - xx1;
    const double w1 = d1 * F;
    const double w2 = d2 * FF;
    s.work = w1 + w2;
    return s;
}

namespace {

std::string reason() {
    return std::strerror(errno);
}

// An open trajectory file and its size, measured by seeking to its end.
class TrajectoryFile {
public:
    explicit TrajectoryFile(const std::string& path) : path_(path) {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) throw UserError("cannot open " + path + ": " + reason());
        struct stat st;
        if (::fstat(fd_, &st) != 0) fail("cannot examine " + path + ": " + reason());
        if (S_ISDIR(st.st_mode)) fail("cannot read " + path + ": " + std::strerror(EISDIR));
        if (!S_ISREG(st.st_mode)) fail("cannot read " + path + ": not a regular file");
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        const off_t begin = ::lseek(fd_, 0, SEEK_SET);
        if (end < 0 || begin != 0) fail("cannot measure " + path + ": " + reason());
        size_ = static_cast<std::int64_t>(end);
        if (size_ == 0) fail(path + " is empty: expected one simulation step per line, six numbers each");
#ifdef POSIX_FADV_SEQUENTIAL
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    }
    ~TrajectoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    TrajectoryFile(const TrajectoryFile&) = delete;
    TrajectoryFile& operator=(const TrajectoryFile&) = delete;

    int fd() const {
        return fd_;
    }
    std::int64_t size() const {
        return size_;
    }

private:
    [[noreturn]] void fail(const std::string& message) {
        ::close(fd_);
        fd_ = -1;
        throw UserError(message);
    }

    std::string path_;
    int fd_ = -1;
    std::int64_t size_ = 0;
};

void writeStageOneHeader(std::FILE* out) {
    std::fputs("\n", out);
    std::fflush(out);
    std::fputs("Stage 1 --> Reading from FR.txt to determine minimum and maximum \n", out);
    std::fflush(out);
    std::fputs(" work and velocity values in each bin ....\n", out);
    std::fflush(out);
}

// One pass: every line becomes a sample that goes to `forward` when the step
// points the way the bin index grows (`forwardWhenZero` decides a step of
// zero length) and to `reverse` otherwise, where `fileSteps` files it.
template <class FileSteps>
PassCounts readingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, bool forwardWhenZero,
                       const PassOptions& options, FileSteps fileSteps) {
    TrajectoryFile file(options.path);
    if (stage == 1) writeStageOneHeader(options.progress);
    ProgressLine progress(options.progress, file.size(), stage);
    // An empty forward set has no direction: every product is NaN, every step
    // goes to reverse, which is empty as well and rejects it.
    const double direction = forward.empty() ? std::numeric_limits<double>::quiet_NaN() : forward.front().binSize;
    PassCounts counts;
    // Samples are filed a batch at a time, in the order of the lines, so that
    // the divisions of neighbouring samples overlap instead of waiting on the
    // parse of the next line. The batch has a fixed size, whatever the file.
    constexpr std::size_t batchSize = 512;
    StepSample batch[batchSize];
    std::size_t pending = 0;
    auto fileBatch = [&] {
        counts.contained += fileSteps(forward, reverse, batch, pending);
        pending = 0;
    };
    scanLines(
        file.fd(), options.path,
        [&](std::int64_t lineLength, const double fields[fieldsPerLine]) {
            progress.lineRead(lineLength);
            const Sample s = sampleFromFields(fields);
            const double product = direction * s.dX;
            // NaN fails both tests and goes to reverse.
            const bool isForward = forwardWhenZero ? product >= 0 : product > 0;
            batch[pending++] = StepSample{s.X1, s.X2, s.work, isForward};
            if (pending == batchSize) fileBatch();
            ++counts.lines;
        },
        options.blockSize);
    fileBatch();
    return counts;
}

}  // namespace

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
    std::fflush(out_);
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

void checkTrajectoryFile(const std::string& path) {
    TrajectoryFile file(path);
}

}  // namespace pulldist

std::int64_t file_size() {
    const int fd = ::open(pulldist::trajectoryFileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const off_t begin = ::lseek(fd, 0, SEEK_CUR);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return (begin < 0 || end < 0) ? 0 : static_cast<std::int64_t>(end - begin);
}

pulldist::PassCounts readInput_BoundaryFinder(BinSet& forward, BinSet& reverse, const pulldist::PassOptions& options) {
    return pulldist::readingPass(forward, reverse, 1, false, options, widenRangesOfBatch);
}

pulldist::PassCounts readInput_sampler(BinSet& forward, BinSet& reverse, std::int32_t stage,
                                       const pulldist::PassOptions& options) {
    return pulldist::readingPass(forward, reverse, stage, true, options, countBatch);
}
