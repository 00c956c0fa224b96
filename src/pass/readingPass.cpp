// What happens to one step, in every pass and on any number of threads:
//
//   read    a line's six numbers (reading/lineScanner.h on the calling
//           thread, reading/chunkedLines.h on workers);
//   locate  the step of the line and the set its direction files it under
//           (StepDirection below), then its position bin;
//   plan    what the step changes in its bin, worked out from copies of the
//           bins' geometry and layouts, 64 steps at a time, into records
//           (planRangeRecords, planCountRecords in binning/);
//   file    the records in the order of the lines: the line counted and its
//           flags noted, then the step applied to its bin by the one
//           function of its kind of pass (applyRangeRecords,
//           applyCountRecords).
//
// On one thread the calling thread plans its lines itself; on several the
// workers plan the lines of their chunks and the calling thread plans only
// the few it reads itself. Either way the records reach one filer in line
// order, so the results are the same to the bit.
#include "pass/readingPass.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

#include "binning/binSetView.h"
#include "binning/rangeFinding.h"
#include "binning/stepCounting.h"
#include "common/userError.h"
#include "reading/chunkedLines.h"
#include "reading/progressLine.h"
#include "reading/step.h"

namespace pulldist {

unsigned passThreads(unsigned threads) {
    if (threads > 0) return threads;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        const int count = CPU_COUNT(&cores);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? reported : 1;
}

namespace {

// What a record keeps of its line besides the plan, in its 32-bit tag: the
// line's length and flags.
namespace lineTag {
constexpr std::uint32_t shortLine = std::uint32_t{1} << 31;  // fewer than six numbers
constexpr std::uint32_t notFinite = std::uint32_t{1} << 30;  // a step that is not finite (stage 1)
constexpr std::uint32_t textLine = std::uint32_t{1} << 29;   // no number, but text: a header, a comment
constexpr std::uint32_t onEdge = std::uint32_t{1} << 28;     // in no bin: an end on a bin edge (stage 1)
constexpr std::uint32_t outside = std::uint32_t{1} << 27;    // in no bin: starts outside the range (stage 1)
constexpr std::uint32_t forward = std::uint32_t{1} << 26;    // filed forward
constexpr std::uint32_t zeroLength = std::uint32_t{1} << 25; // inside a bin with zero length (stage 1)
constexpr std::uint32_t flags = shortLine | notFinite | textLine | onEdge | outside | zeroLength;
constexpr std::uint32_t length = zeroLength - 1;
static_assert(largestChunk <= length, "a line of a chunk has a length that fits in the tag");

inline std::uint32_t of(std::uint32_t length, int numbers) {
    return length | (numbers >= 0 && numbers < fieldsPerLine ? shortLine : 0) |
           (numbers == pulldist::textLine ? textLine : 0);
}
}  // namespace lineTag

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

// The plan and the filing of each kind of pass.
void planRecords(const BinSetViews& views, const FiledStep* steps, const std::uint32_t* tags, std::size_t n,
                 RangeRecord* out) {
    planRangeRecords(views, steps, tags, n,
                     RangeFlags{lineTag::notFinite, lineTag::onEdge, lineTag::outside, lineTag::zeroLength,
                                lineTag::forward},
                     out);
}
void planRecords(const BinSetViews& views, const FiledStep* steps, const std::uint32_t* tags, std::size_t n,
                 CountRecord* out) {
    planCountRecords(views, steps, tags, n, lineTag::forward, out);
}
// |dX| / time step of a step that an edge kept out of every bin.
double speedOf(const RangeRecord& r) {
    return std::fabs(r.velocity);
}
double speedOf(const CountRecord& r) {
    return r.speed;
}

std::int64_t applyRecords(const RangeRecord* records, std::size_t n, PositionBin* const* bins, OpenTraversal&) {
    return applyRangeRecords(records, n, bins);
}
std::int64_t applyRecords(const CountRecord* records, std::size_t n, PositionBin* const* bins,
                          OpenTraversal& open) {
    return applyCountRecords(records, n, bins, open);
}

// What follows the counted lines in order: only counting passes have it.
void showRecords(const std::vector<CountedStepObserver*>& observers, const CountRecord* records, std::size_t n) {
    if (n == 0) return;
    const CountedSteps steps{records, n, lineTag::forward};
    for (CountedStepObserver* o : observers) o->counted(steps);
}
void showRecords(const std::vector<CountedStepObserver*>&, const RangeRecord*, std::size_t) {}

// Locate and plan: lines become steps, a batch of them becomes records. A
// worker plans with its own copy, made on its own thread, so that nothing it
// reads for every line shares a cache line with what the calling thread
// writes.
template <class Record>
class StepPlanner {
public:
    static constexpr std::size_t batch = 64;  // the steps and their plans stay in the first-level cache

    StepPlanner(const BinSetViews& views, StepDirection direction) : views_(views), direction_(direction) {}

    void line(std::size_t k, std::uint32_t length, const double fields[fieldsPerLine], int numbers) {
        steps_[k] = direction_.stepOf(fields);
        tags_[k] = lineTag::of(length, numbers);
    }
    void records(std::size_t n, Record* out) const { planRecords(views_, steps_, tags_, n, out); }

private:
    BinSetViews views_;
    StepDirection direction_;
    FiledStep steps_[batch];
    std::uint32_t tags_[batch];
};

// Where the counted records of a batch begin: only counting passes leave
// lines out.
std::size_t firstCountedOf(CountedLineChoice* choice, const CountRecord* records, std::size_t n) {
    return choice ? choice->firstCounted(CountedSteps{records, n, lineTag::forward}) : 0;
}
std::size_t firstCountedOf(CountedLineChoice*, const RangeRecord*, std::size_t) {
    return 0;
}

// File: records in the order of the lines, first their lines (the progress
// line, the short lines and the steps that are not finite), then their steps.
// In a counting pass the lines that its choice of counted lines leaves out
// (the first cycles of every input) are read and counted as lines, but their
// steps are not applied nor shown to the observers, the same on any number
// of threads.
template <class Record>
class StepFiler {
public:
    StepFiler(PositionBin* const* bins, ProgressLine& progress, PassCounts& counts,
              const std::vector<CountedStepObserver*>& observers, CountedLineChoice* countedLines)
        : bins_(bins), progress_(progress), counts_(counts), observers_(observers), countedLines_(countedLines) {}

    // Records whose tags hold their lines' lengths.
    void file(const Record* records, std::size_t n) {
        // A block at a time: first the tags, in order (which brings records
        // written on another core into this core's cache), then the steps.
        constexpr std::size_t block = 256;
        for (std::size_t from = 0; from < n; from += block) {
            const Record* const r = records + from;
            const std::size_t m = std::min(block, n - from);
            std::int64_t line = lineInFile_;
            progress_.linesRead(m, [&](std::size_t k) {
                __builtin_prefetch(reinterpret_cast<const char*>(r + k) + 2048);
                const std::uint32_t tag = r[k].tag;
                ++line;
                noteDirection(r[k]);
                if (tag & lineTag::flags) noteFlags(r[k], line);
                return tag & lineTag::length;
            });
            counts_.lines += line - lineInFile_;
            lineInFile_ = line;
            const std::size_t kept = firstCountedOf(countedLines_, r, m);
            counts_.contained += applyRecords(r + kept, m - kept, bins_, traversal_);
            showRecords(observers_, r + kept, m - kept);
        }
    }
    // The record of a line too long for its tag to hold its length.
    void fileLongLine(const Record& record, std::int64_t length) {
        progress_.lineRead(length);
        ++counts_.lines;
        ++lineInFile_;
        noteDirection(record);
        noteFlags(record, lineInFile_);
        if (firstCountedOf(countedLines_, &record, 1) == 1) return;
        counts_.contained += applyRecords(&record, 1, bins_, traversal_);
        showRecords(observers_, &record, 1);
    }
    // No traversal spans two files, and every file has its own lines left out.
    void startFile(std::size_t file) {
        endFile();
        closeTraversal(traversal_);
        file_ = file;
        lineInFile_ = 0;
        fileUnderWay_ = true;
        if (countedLines_) countedLines_->startFile(file);
        for (CountedStepObserver* o : observers_) o->startFile(file);
    }
    void finish() {
        endFile();
        closeTraversal(traversal_);
    }

private:
    void endFile() {
        if (fileUnderWay_ && countedLines_) countedLines_->endFile();
        fileUnderWay_ = false;
    }

    // Stage 1: the steps that start in the range and move, of each direction,
    // and how far they move, whether or not a bin holds them.
    void noteDirection(const RangeRecord& r) {
        if ((r.tag & lineTag::outside) || !(r.velocity != 0) || !std::isfinite(r.velocity)) return;
        ++((r.tag & lineTag::forward) ? counts_.forwardInRange : counts_.reverseInRange);
        counts_.speedInRange += std::fabs(r.velocity);
    }
    void noteDirection(const CountRecord&) {}

    void noteFlags(const Record& r, std::int64_t line) {
        if (r.tag & lineTag::shortLine) counts_.shortLines.note(line, file_);
        if (r.tag & lineTag::textLine) counts_.textLines.note(line, file_);
        if (r.tag & lineTag::notFinite) counts_.notFiniteSteps.note(line, file_);
        if (r.tag & lineTag::zeroLength) counts_.zeroLengthSteps.note(line, file_);
        if (r.tag & lineTag::onEdge) {
            ++counts_.onEdge;
            counts_.onEdgeSpeed += speedOf(r);
        }
        if (r.tag & lineTag::outside) ++counts_.outside;
    }

    PositionBin* const* const bins_;
    ProgressLine& progress_;
    PassCounts& counts_;
    const std::vector<CountedStepObserver*>& observers_;
    OpenTraversal traversal_;
    std::size_t file_ = 0;
    std::int64_t lineInFile_ = 0;
    CountedLineChoice* const countedLines_;
    bool fileUnderWay_ = false;
};

// The lines the calling thread reads itself (every line on one thread; on
// several, those the workers leave), planned a batch at a time and filed in
// line order.
template <class Record>
class CallingThreadLines {
public:
    CallingThreadLines(const StepPlanner<Record>& planner, StepFiler<Record>& filer)
        : planner_(planner), filer_(filer) {}

    void line(std::int64_t length, const double fields[fieldsPerLine], int numbers) {
        if (length > static_cast<std::int64_t>(lineTag::length)) {
            flush();
            planner_.line(0, 0, fields, numbers);
            planner_.records(1, records_);
            filer_.fileLongLine(records_[0], length);
            return;
        }
        planner_.line(pending_, static_cast<std::uint32_t>(length), fields, numbers);
        if (++pending_ == StepPlanner<Record>::batch) flush();
    }
    void flush() {
        if (pending_ == 0) return;
        planner_.records(pending_, records_);
        filer_.file(records_, pending_);
        pending_ = 0;
    }

private:
    StepPlanner<Record> planner_;
    StepFiler<Record>& filer_;
    Record records_[StepPlanner<Record>::batch];
    std::size_t pending_ = 0;
};

// Reads the first `size` bytes of one open file into the filer; returns the
// bytes read.
template <class Record>
std::int64_t readFile(const TrajectoryFile& file, const std::string& path, std::int64_t size,
                      const StepPlanner<Record>& planner, StepFiler<Record>& filer, const PassOptions& options,
                      unsigned threads) {
    CallingThreadLines<Record> lines(planner, filer);
    const auto onLine = [&](std::int64_t length, const double fields[fieldsPerLine], int numbers) {
        lines.line(length, fields, numbers);
    };
    std::int64_t bytes;
    if (threads <= 1) {
        LineReaders readers(options.vectorReader);
        bytes = scanLines(file.fd(), path, onLine, readers, options.blockSize, size);
    } else {
        std::size_t chunkSize = options.chunkSize > 0 ? options.chunkSize : chunkSizeFor(size, threads);
        chunkSize = std::min(chunkSize, largestChunk);
        const auto onRecords = [&](const Record* records, std::size_t n) {
            lines.flush();
            filer.file(records, n);
        };
        bytes = scanLinesOnThreads<Record>(file.fd(), path, size, threads, chunkSize, options.vectorReader, planner,
                                           onRecords, onLine);
    }
    lines.flush();
    return bytes;
}

// The identities of the inputs as the first pass finds them.
std::vector<FileIdentity> identitiesOf(const std::vector<std::string>& paths) {
    std::vector<FileIdentity> files;
    for (const std::string& path : paths) files.push_back(TrajectoryFile(path).recordedIdentity());
    return files;
}

// One pass of the kind that Record names.
template <class Record>
PassCounts readingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, bool forwardWhenZero,
                       const PassOptions& options) {
    PassCounts counts;
    counts.files = options.sameAs ? *options.sameAs : identitiesOf(options.paths);
    std::int64_t total = 0;
    for (const FileIdentity& f : counts.files) total += f.size;
    ProgressLine progress(options.progress, total, stage);

    BinTable table = binTableOf(forward, reverse);
    // An empty forward set has no direction: every product is NaN, every step
    // goes to reverse, which is empty as well and rejects it.
    const StepDirection direction{
        forward.bins.empty() ? std::numeric_limits<double>::quiet_NaN() : forward.bins.front().width,
        forwardWhenZero};
    const StepPlanner<Record> planner(table.views, direction);
    // Stage 1 reads every line: the ranges must hold every step a later pass counts.
    CountedLineChoice* const countedLines = std::is_same_v<Record, CountRecord> ? options.countedLines : nullptr;
    StepFiler<Record> filer(table.bins.data(), progress, counts, options.observers, countedLines);
    // A record names a bin by a 32-bit place in the table of both sets.
    const bool tableFits = table.bins.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    if (!tableFits) throw UserError("too many position bins for one run: at most 2^31 - 1 in both sets together");
    const unsigned threads = passThreads(options.threads);

    const std::string before = " before stage " + std::to_string(stage);
    const std::string during = " while stage " + std::to_string(stage) + " read it";
    for (std::size_t i = 0; i < options.paths.size(); ++i) {
        const std::string& path = options.paths[i];
        const FileIdentity& recorded = counts.files[i];
        const TrajectoryFile file(path);
        file.checkUnchanged(recorded, path, before);
        filer.startFile(i);
        // Every stage reads the same bytes: a file cut short or changed
        // while a pass reads it would give results from other steps.
        const std::int64_t bytes = readFile(file, path, recorded.size, planner, filer, options, threads);
        if (bytes != recorded.size) {
            throw UserError(path + " was cut short" + during + ": " + std::to_string(bytes) + " of its " +
                            std::to_string(recorded.size) + " bytes were there: stopping, no result file is written");
        }
        file.checkUnchanged(recorded, path, during);
    }
    filer.finish();
    return counts;
}

}  // namespace

CoordinateSpan coordinatesCovered(const PassOptions& options) {
    CoordinateSpan span;
    LineReaders readers(options.vectorReader);
    for (std::size_t i = 0; i < options.paths.size(); ++i) {
        const TrajectoryFile file(options.paths[i]);
        const std::int64_t size = options.sameAs ? (*options.sameAs)[i].size : file.size();
        scanLines(
            file.fd(), options.paths[i],
            [&](std::int64_t, const double fields[fieldsPerLine], int) {
                const Step s = stepFromFields(fields);
                for (const double X : {s.X1, s.X2}) {
                    if (!std::isfinite(X)) continue;
                    span.lowest = span.finite == 0 ? X : std::min(span.lowest, X);
                    span.highest = span.finite == 0 ? X : std::max(span.highest, X);
                    ++span.finite;
                }
            },
            readers, options.blockSize, size);
    }
    return span;
}

PassCounts rangeFindingPass(BinSet& forward, BinSet& reverse, const PassOptions& options) {
    return readingPass<RangeRecord>(forward, reverse, 1, false, options);
}

PassCounts countingPass(BinSet& forward, BinSet& reverse, std::int32_t stage, const PassOptions& options) {
    return readingPass<CountRecord>(forward, reverse, stage, true, options);
}

}  // namespace pulldist
