#include "pass/readingPass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>

#include <cstring>
#include <random>

#include "binSets.h"
#include "binStates.h"
#include "common/userError.h"
#include "errorMessage.h"
#include "statistics/skippedCycles.h"
#include "testFiles.h"

namespace {

using pulldist::BinSet;
using testing_support::CapturedStream;
using testing_support::layOutOver;
using testing_support::makeSet;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

// A reading pass over `path` whose progress line goes to `progress`.
pulldist::PassOptions passOver(const std::string& path, const CapturedStream& progress) {
    pulldist::PassOptions options;
    options.paths = {path};
    options.progress = progress.get();
    return options;
}

std::string progressOf(const std::string& content, std::int32_t stage) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", content);
    BinSet f = makeSet(0, 1, 1, 1, 1), r = makeSet(0, 1, 1, 1, 1);
    pulldist::layOutHistograms(f);
    pulldist::layOutHistograms(r);
    CapturedStream out;
    const pulldist::PassOptions options = passOver(folder / "FR.txt", out);
    if (stage == 1) {
        pulldist::rangeFindingPass(f, r, options);
    } else {
        pulldist::countingPass(f, r, stage, options);
    }
    return out.text();
}

std::string repeatLine(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

TEST(Progress, TenEqualLinesShowOneToTenPercent) {
    std::string expected;
    for (int p = 1; p <= 10; ++p) expected += "\r" + std::to_string(p) + "% read..... ";
    EXPECT_EQ(progressOf(repeatLine("0 1 2 3 4 5\n", 10), 1), expected);
}

TEST(Progress, AThousandLinesReachAHundredPercentOnTheLast) {
    std::string expected;
    for (int p = 1; p <= 100; ++p) expected += "\rStage 4 -->  " + std::to_string(p) + "% read..... ";
    EXPECT_EQ(progressOf(repeatLine("0 1 2 3 4 5\n", 1000), 4), expected);
    // Without the last line feed the last line is one byte shorter: still 100 %.
    std::string noFinalLineFeed = repeatLine("0 1 2 3 4 5\n", 1000);
    noFinalLineFeed.pop_back();
    EXPECT_EQ(progressOf(noFinalLineFeed, 4), expected);
}

TEST(Progress, ALongFirstLineRaisesThePercentageByOneOnly) {
    EXPECT_EQ(progressOf(std::string(500, ' ') + "\n1\n", 2),
              "\rStage 2 -->  1% read..... \rStage 2 -->  2% read..... ");
}

TEST(Direction, ZeroStepsAreReverseInStageOneAndForwardLater) {
    TemporaryFolder folder;
    // Range 0 to 4 in one bin; the step 1 -> 1 has zero length, 1 -> 2 is forward, 2 -> 1.5 reverse.
    writeFile(folder / "FR.txt", "1 1 0 0 0 0\n1 2 1 0 0 0\n2 1.5 -1 0 0 0\n");
    BinSet f = makeSet(0, 4, 1, 2, 2), r = makeSet(0, 4, 1, 2, 2);
    CapturedStream out;
    const pulldist::PassOptions options = passOver(folder / "FR.txt", out);
    const pulldist::PassCounts counts = pulldist::rangeFindingPass(f, r, options);
    EXPECT_EQ(counts.lines, 3);
    EXPECT_EQ(counts.contained, 3);
    EXPECT_EQ(f.bins[0].velocity.low(), 1);  // only the forward step
    EXPECT_EQ(f.bins[0].velocity.high(), 1);
    EXPECT_EQ(r.bins[0].velocity.low(), -0.5);  // the zero step and the reverse step
    EXPECT_EQ(r.bins[0].velocity.high(), 0);

    // Velocities over [-1, 1) in entries [-1, 0) and [0, 1); from stage 2 on the
    // zero step is forward.
    BinSet f2 = makeSet(0, 4, 1, 2, 2), r2 = makeSet(0, 4, 1, 2, 2);
    layOutOver(f2.bins[0].velocity, -1, 1);
    layOutOver(r2.bins[0].velocity, -1, 1);
    pulldist::countingPass(f2, r2, 2, options);
    EXPECT_EQ(f2.bins[0].velocity.entries()[1].count, 1);  // the zero step; v 1 of the forward step lies on the upper edge
    EXPECT_EQ(r2.bins[0].velocity.entries()[0].count, 1);
    EXPECT_EQ(r2.bins[0].velocity.entries()[1].count, 0);
}

TEST(Direction, DownwardRangeFilesNegativeStepsForward) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", "3 2.5 1 0 0 0\n2.5 3 1 0 0 0\n");
    BinSet f = makeSet(4, 0, 1, 2, 2), r = makeSet(4, 0, 1, 2, 2);
    CapturedStream out;
    pulldist::rangeFindingPass(f, r, passOver(folder / "FR.txt", out));
    EXPECT_EQ(f.bins[0].velocity.low(), -0.5);
    EXPECT_EQ(r.bins[0].velocity.low(), 0.5);
}

// On one thread and on several, with chunks smaller than a line.
TEST(TrajectoryBetweenPasses, LaterPassesReadTheFirstPassesBytesOfTheSameFile) {
    for (const auto& [threads, chunk] : {std::pair<unsigned, std::size_t>{1, 0}, {3, 5}}) {
        TemporaryFolder folder;
        const std::string three = "0.25 0.5 1 0 0 0\n0.5 0.625 4 0 0 0\n0.75 0.5 -2 0 0 0\n";
        writeFile(folder / "FR.txt", three);
        BinSet f = makeSet(0, 2, 2, 2, 2, 0.015625), r = makeSet(0, 2, 2, 2, 2, 0.015625);
        CapturedStream progress;
        pulldist::PassOptions options = passOver(folder / "FR.txt", progress);
        options.threads = threads;
        options.chunkSize = chunk;
        const pulldist::PassCounts first = pulldist::rangeFindingPass(f, r, options);
        EXPECT_EQ(first.lines, 3);
        EXPECT_EQ(first.files.at(0).size, static_cast<std::int64_t>(three.size()));
        options.sameAs = &first.files;
        pulldist::layOutHistograms(f);
        pulldist::layOutHistograms(r);

        // A log still being written: the later pass reads the same three lines.
        std::string longer = three;
        for (int i = 0; i < 50; ++i) longer += three;
        writeFile(folder / "FR.txt", longer);
        EXPECT_EQ(pulldist::countingPass(f, r, 2, options).lines, 3);

        struct Case {
            const char* name;
            std::function<void()> change;
            const char* message;
        };
        const Case cases[] = {
            {"shrunk", [&] { writeFile(folder / "FR.txt", "0.25 0.5 1 0 0 0\n"); },
             "FR.txt shrank from 53 to 17 bytes before stage 3: stopping, no result file is written"},
            {"replaced", [&] {
                 writeFile(folder / "other.txt", longer);
                 std::filesystem::rename(folder / "other.txt", folder / "FR.txt");
             },
             "FR.txt was replaced by another file before stage 3"},
        };
        for (const Case& c : cases) {
            c.change();
            EXPECT_TRUE(testing_support::mentions(
                testing_support::messageOf<pulldist::UserError>([&] { pulldist::countingPass(f, r, 3, options); }),
                c.message))
                << c.name << " on " << threads << " threads";
        }
    }
}

// A progress stream that changes the trajectory once the pass shows 50 %:
// the change lands while the pass reads, at the same line every time.
class ChangeAtHalfway {
public:
    explicit ChangeAtHalfway(std::function<void()> change)
        : change_(std::move(change)), stream_(::fopencookie(this, "w", {nullptr, write, nullptr, nullptr})) {
        std::setvbuf(stream_, nullptr, _IONBF, 0);
    }
    ~ChangeAtHalfway() { std::fclose(stream_); }
    std::FILE* get() const { return stream_; }

private:
    static ssize_t write(void* self, const char* text, std::size_t size) {
        auto* me = static_cast<ChangeAtHalfway*>(self);
        if (!me->changed_ && std::string(text, size).find(" 50%") != std::string::npos) {
            me->changed_ = true;
            me->change_();
        }
        return static_cast<ssize_t>(size);
    }
    std::function<void()> change_;
    bool changed_ = false;
    std::FILE* stream_;
};

TEST(TrajectoryDuringAPass, ACutOrARewriteWhileAPassReadsStopsItAndAnAppendDoesNot) {
    TemporaryFolder folder;
    const std::string path = folder / "FR.txt";
    std::string text;
    for (int i = 0; i < 200000; ++i) text += i % 2 ? "1.25 1.5 2 0 0 0\n" : "1.5 1.25 -2 0 0 0\n";  // 3.4 MB
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* message;  // empty: no error
    };
    const Case cases[] = {
        {"cut short", [&] { std::filesystem::resize_file(path, text.size() / 4); },
         "FR.txt was cut short while stage 3 read it"},
        {"rewritten in place",
         [&] {
             std::string other = text;
             std::replace(other.begin(), other.end(), '2', '3');
             std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << other;
         },
         "FR.txt was modified while stage 3 read it"},
        {"rewritten and grown",
         [&] {
             std::string other = text;
             std::replace(other.begin(), other.end(), '2', '3');
             std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << other << text;
         },
         "FR.txt was rewritten while stage 3 read it"},
        {"replaced", [&] {
             writeFile(folder / "other.txt", text);
             std::filesystem::rename(folder / "other.txt", path);
         },
         "FR.txt was replaced by another file while stage 3 read it"},
        {"appended", [&] { std::ofstream(path, std::ios::app) << text; }, ""},
    };
    for (const unsigned threads : {1u, 4u}) {
        for (const Case& c : cases) {
            writeFile(path, text);
            BinSet f = makeSet(0, 2, 2, 4, 4, 0.015625), r = f;
            CapturedStream quiet;
            pulldist::PassOptions options = passOver(path, quiet);
            options.threads = threads;
            options.blockSize = 1 << 16;
            options.chunkSize = 1 << 14;
            const pulldist::PassCounts first = pulldist::rangeFindingPass(f, r, options);
            pulldist::layOutHistograms(f);
            pulldist::layOutHistograms(r);
            options.sameAs = &first.files;
            const ChangeAtHalfway progress(c.change);
            options.progress = progress.get();
            const std::string message =
                testing_support::messageOf<pulldist::UserError>([&] { pulldist::countingPass(f, r, 3, options); });
            const std::string what = std::string(c.name) + " on " + std::to_string(threads) + " threads";
            if (*c.message) {
                EXPECT_TRUE(testing_support::mentions(message, c.message)) << what;
                EXPECT_TRUE(testing_support::mentions(message, "stopping, no result file is written")) << what;
            } else {
                EXPECT_EQ(message, "(no error)") << what;
            }
        }
    }
}

TEST(TrajectoryFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "FR.txt").c_str(), 0600), 0);
    EXPECT_TRUE(testing_support::mentions(
        testing_support::messageOf<pulldist::UserError>([&] { const pulldist::TrajectoryFile file(folder / "FR.txt"); }),
        "it is a FIFO"));
}

// Everything a pass leaves in the bins, with its counts and its progress
// text: two passes that agree on it agree on every result file.
std::vector<std::string> stateOf(const BinSet& forward, const BinSet& reverse, const pulldist::PassCounts& counts,
                                 const std::string& progress) {
    std::vector<std::string> lines = testing_support::stateOf(forward, reverse);
    const auto noted = [](const char* what, const pulldist::LinesNoted& n) {
        return std::string(what) + " " + std::to_string(n.count) + ", the first at line " +
               std::to_string(n.firstLine) + " of file " + std::to_string(n.firstFile);
    };
    lines.push_back("lines " + std::to_string(counts.lines) + ", contained " + std::to_string(counts.contained));
    lines.push_back(noted("short lines", counts.shortLines));
    lines.push_back(noted("steps not finite", counts.notFiniteSteps));
    lines.push_back("progress " + progress);
    return lines;
}

// Stage 1 and then a counting pass over the file with the given threads and
// chunk size (0: chosen for the file).
std::vector<std::string> passesOver(const std::string& path, unsigned threads, std::size_t chunkSize) {
    BinSet f = makeSet(0, 4, 4, 8, 8, 0.5), r = makeSet(0, 4, 4, 8, 8, 0.5);
    CapturedStream out;
    pulldist::PassOptions options = passOver(path, out);
    options.threads = threads;
    options.chunkSize = chunkSize;
    const pulldist::PassCounts first = pulldist::rangeFindingPass(f, r, options);
    std::vector<std::string> state = stateOf(f, r, first, out.text());
    pulldist::layOutHistograms(f);
    pulldist::layOutHistograms(r);
    options.sameAs = &first.files;
    const pulldist::PassCounts second = pulldist::countingPass(f, r, 2, options);
    for (const std::string& line : stateOf(f, r, second, out.text())) state.push_back("after stage 2: " + line);
    return state;
}

// A trajectory with every kind of line a pass must take in order: the
// common forms, lines shorter than a worker's share, empty lines, lines with
// fewer than six numbers, steps that are not finite, and lines and numbers
// far longer than a chunk.
std::string awkwardTrajectory(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> position(0.2, 3.8), jitter(-0.05, 0.05), force(-30, 30);
    const char* formats[] = {"%.6f", "%.18e", "%.17g", "%.0f", "%.9f", "%+.3e"};
    std::string text;
    const int lines = 300 + static_cast<int>(rng() % 500);
    for (int i = 0; i < lines; ++i) {
        const bool longLine = rng() % 150 == 0;
        const unsigned kind = longLine ? 3 + static_cast<unsigned>(rng() % 2) : 5 + static_cast<unsigned>(rng() % 35);
        if (kind == 5) {
            text += "\n";
        } else if (kind == 6) {
            text += "1 2 3\n";
        } else if (kind == 7) {
            text += "1.5 1.5 inf 0 0 0\n";  // a work that is not finite
        } else if (kind == 3) {
            text += std::string(9000, ' ') + "1.25 1.375 2 0 0 0\n";
        } else if (kind == 4) {
            // A whole part longer than the 64 KiB a line keeps before reading on.
            text += "1." + std::string(70000, '3') + " 1.5 2 0 0 0\r\n";
        } else if (kind < 15) {
            text += "1 2 -1 0 0 0\n";  // shorter than the lines a worker takes
        } else {
            const char* format = formats[rng() % 6];
            const double x1 = position(rng), x2 = x1 + jitter(rng), f = force(rng);
            char number[64];
            for (const double v : {x1, x2, f, 0.0, 0.0, -f}) {
                std::snprintf(number, sizeof number, format, v);
                text += number;
                text += rng() % 8 == 0 ? "\t" : " ";
            }
            text += rng() % 6 == 0 ? "\r\n" : "\n";
        }
    }
    if (rng() % 2) text.pop_back();  // now and then no final line feed
    return text;
}

TEST(PassOnThreads, GivesTheSerialPassBitForBitWhereverTheChunksEnd) {
    const std::uint64_t seed = 314159;
    std::mt19937_64 rng(seed);
    TemporaryFolder folder;
    for (int round = 0; round < 6; ++round) {
        writeFile(folder / "FR.txt", awkwardTrajectory(rng));
        // Lines so short (6 bytes on average, a worker records at most one
        // per 12 bytes of its chunk) that a worker leaves the end of each
        // chunk to the calling thread: steps, empty lines and short lines.
        if (round == 1) {
            std::string shortLines;
            for (int i = 0; i < 20000; ++i) {
                shortLines += "1 " + std::to_string(1 + i % 3) + " -1 0 0 0\n";
                shortLines += i % 5 == 0 ? "1.5 1.75 inf 0 0 0\n" : "\n";
                shortLines += "1 2\n";
            }
            writeFile(folder / "FR.txt", shortLines);
        }
        // Every line cut at every byte once: chunks of one byte.
        if (round == 0) writeFile(folder / "FR.txt", "\n1 2 3\n1.5 1.625 2 0 0 0\r\n\n0.5 0.25 -1 0 0 0\n 1");
        const std::vector<std::string> serial = passesOver(folder / "FR.txt", 1, 0);
        if (round == 0) {
            EXPECT_TRUE(testing_support::sameState(passesOver(folder / "FR.txt", 2, 1), serial)) << "chunks of one byte";
        }
        for (const auto& [threads, chunk] : {std::pair<unsigned, std::size_t>{2, 13}, {3, 100}, {4, 4096},
                                            {8, 65536}, {3, 0}}) {
            EXPECT_TRUE(testing_support::sameState(passesOver(folder / "FR.txt", threads, chunk), serial))
                << "seed " << seed << ", round " << round << ", " << threads << " threads, chunks of " << chunk;
        }
    }
}

// What a counting pass shows its observers: every line once, in order, with
// its step and direction, and the start of each input, the same on any
// number of threads.
class RecordingObserver final : public pulldist::CountedStepObserver {
public:
    void startFile(std::size_t file) override { seen.push_back("file " + std::to_string(file)); }
    void counted(const pulldist::CountedSteps& r) override {
        for (std::size_t k = 0; k < r.size; ++k) {
            seen.push_back(testing_support::hexOf(r[k].X1) + " " + testing_support::hexOf(r[k].X2) + " " +
                           testing_support::hexOf(r[k].work) + (r.forward(k) ? " forward" : " reverse") +
                           " bin " + std::to_string(r[k].bin) + " entry " + std::to_string(r[k].workEntry));
        }
    }
    std::vector<std::string> seen;
};

TEST(PassOnThreads, ObserversSeeEveryCountedLineInOrder) {
    std::mt19937_64 rng(2718);
    TemporaryFolder folder;
    writeFile(folder / "a.txt", awkwardTrajectory(rng));
    writeFile(folder / "b.txt", "0.5 0.75 1 0 0 0\n0.75 0.5 -1 0 0 0\n1.5 1.5 0 0 0 0\n");
    std::vector<std::string> serial;
    for (const auto& [threads, chunk] : {std::pair<unsigned, std::size_t>{1, 0}, {3, 13}, {4, 4096}}) {
        BinSet f = makeSet(0, 4, 4, 8, 8, 0.5), r = f;
        CapturedStream out;
        pulldist::PassOptions options = passOver(folder / "a.txt", out);
        options.paths.push_back(folder / "b.txt");
        options.threads = threads;
        options.chunkSize = chunk;
        const pulldist::PassCounts first = pulldist::rangeFindingPass(f, r, options);
        pulldist::layOutHistograms(f);
        pulldist::layOutHistograms(r);
        options.sameAs = &first.files;
        RecordingObserver observer;
        options.observers = {&observer};
        const pulldist::PassCounts counted = pulldist::countingPass(f, r, 2, options);
        ASSERT_EQ(observer.seen.size(), static_cast<std::size_t>(counted.lines) + 2) << "a line for each, two starts";
        EXPECT_EQ(observer.seen.front(), "file 0");
        EXPECT_EQ(observer.seen[observer.seen.size() - 4], "file 1");
        // The zero step of b.txt is forward in a counting pass; it lies in the
        // forward bin from 1 to 2, and its infinite scaled work in no entry.
        EXPECT_EQ(observer.seen.back(), "0x1.8p+0 0x1.8p+0 0x0p+0 forward bin 1 entry -1");
        if (threads == 1) {
            serial = observer.seen;
        } else {
            EXPECT_TRUE(testing_support::sameState(observer.seen, serial)) << threads << " threads, chunks of " << chunk;
        }
    }
}

// Sweeps up the range 0 to 4 and back: `cycles` of them, each line a step of
// about 0.1 with a work that varies from line to line and cycle to cycle,
// some lines in exponent form and now and then a line of twelve kilobytes.
std::string cyclesOfSweeps(std::mt19937_64& rng, int cycles) {
    std::uniform_real_distribution<double> jitter(-0.02, 0.02), force(-5, 5);
    std::string text;
    char line[128];
    for (int c = 0; c < cycles; ++c) {
        for (int direction : {1, -1}) {
            for (int k = 0; k < 38; ++k) {
                const double from = direction > 0 ? 0.1 + 0.1 * k : 3.9 - 0.1 * k;
                const double x1 = from + jitter(rng), x2 = from + 0.1 * direction + jitter(rng);
                std::snprintf(line, sizeof line, rng() % 4 == 0 ? "%.9e %.9e %.6f 0 0 0\n" : "%.6f %.6f %.6f 0 0 0\n", x1,
                              x2, force(rng));
                if (rng() % 40 == 0) text += std::string(12000, ' ');
                text += line;
            }
        }
    }
    return text;
}

std::string withoutFirstCycles(const std::string& text, int cycles) {
    std::size_t at = 0;
    for (int c = 0; c < cycles; ++c) {
        for (int line = 0; line < 76; ++line) at = text.find('\n', at) + 1;
    }
    return text.substr(at);
}

// What a counting pass over `paths` leaves in bins laid out by stage 1 over
// `rangePaths`, with `skip` cycles of every input left out, and what its
// observers see.
struct CountedState {
    std::vector<std::string> bins, seen;
    pulldist::PassCounts counts;
    std::int64_t skippedLines = 0;
    std::vector<pulldist::SkippedCycles::InputLeftOut> inputsLeftOut;
};
CountedState countedSkipping(const std::vector<std::string>& rangePaths, const std::vector<std::string>& paths,
                             std::int64_t skip, unsigned threads, std::size_t chunk) {
    BinSet f = makeSet(0, 4, 4, 8, 8, 0.5), r = f;
    CapturedStream out;
    pulldist::PassOptions options = passOver(rangePaths.front(), out);
    options.paths = rangePaths;
    options.threads = threads;
    options.chunkSize = chunk;
    pulldist::SkippedCycles skipped(skip);
    options.countedLines = &skipped;  // stage 1 reads every line all the same
    pulldist::rangeFindingPass(f, r, options);
    pulldist::layOutHistograms(f);
    pulldist::layOutHistograms(r);
    options.paths = paths;
    RecordingObserver observer;
    options.observers = {&observer};
    CountedState s;
    s.counts = pulldist::countingPass(f, r, 2, options);
    s.bins = testing_support::stateOf(f, r);
    s.seen = observer.seen;
    s.skippedLines = skipped.skippedLines();
    s.inputsLeftOut = skipped.inputsLeftOut();
    return s;
}

TEST(PassOnThreads, SkippedCyclesOfEveryInputCountNothingOnAnyNumberOfThreads) {
    std::mt19937_64 rng(1618);
    TemporaryFolder folder;
    const std::string a = cyclesOfSweeps(rng, 5), b = cyclesOfSweeps(rng, 1);
    writeFile(folder / "a.txt", a);
    writeFile(folder / "b.txt", b);
    writeFile(folder / "a-later.txt", withoutFirstCycles(a, 2));
    const std::vector<std::string> both = {folder / "a.txt", folder / "b.txt"};
    // Skipping two cycles of each input counts what the last three cycles of
    // a.txt alone count: b.txt holds only one cycle.
    const CountedState expected = countedSkipping(both, {folder / "a-later.txt"}, 0, 1, 0);
    for (const auto& [threads, chunk] : {std::pair<unsigned, std::size_t>{1, 0}, {2, 7}, {3, 13}, {4, 4096}}) {
        const CountedState skipped = countedSkipping(both, both, 2, threads, chunk);
        EXPECT_TRUE(testing_support::sameState(skipped.bins, expected.bins)) << threads << " threads, chunks of " << chunk;
        // The observers see the same lines, but for the start of a second file.
        std::vector<std::string> seen = skipped.seen;
        ASSERT_EQ(seen.size(), expected.seen.size() + 1);
        EXPECT_EQ(seen.back(), "file 1");
        seen.pop_back();
        EXPECT_TRUE(testing_support::sameState(seen, expected.seen)) << threads << " threads, chunks of " << chunk;
        EXPECT_EQ(skipped.counts.lines, 6 * 76);  // every line is read
        EXPECT_EQ(skipped.skippedLines, 3 * 76);
        ASSERT_EQ(skipped.inputsLeftOut.size(), 1u);
        EXPECT_EQ(skipped.inputsLeftOut[0].file, 1u);
        EXPECT_EQ(skipped.inputsLeftOut[0].cycles, 1);
    }
}

TEST(PassOnThreads, NoThreadCountMeansTheCoresAvailable) {
    EXPECT_GE(pulldist::passThreads(0), 1u);
    EXPECT_EQ(pulldist::passThreads(3), 3u);
}

}  // namespace
