#include "reading/readingPass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "binSets.h"
#include "common/userError.h"
#include "testFiles.h"

namespace {

using pulldist::BinSet;
using testing_support::CapturedStream;
using testing_support::layOutOver;
using testing_support::makeSet;
using testing_support::passOver;
using testing_support::TemporaryFolder;
using testing_support::writeFile;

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

TEST(TrajectoryBetweenPasses, LaterPassesReadTheFirstPassesBytesOfTheSameFile) {
    TemporaryFolder folder;
    const std::string three = "0.25 0.5 1 0 0 0\n0.5 0.625 4 0 0 0\n0.75 0.5 -2 0 0 0\n";
    writeFile(folder / "FR.txt", three);
    BinSet f = makeSet(0, 2, 2, 2, 2, 0.015625), r = makeSet(0, 2, 2, 2, 2, 0.015625);
    CapturedStream progress;
    pulldist::PassOptions options = passOver(folder / "FR.txt", progress);
    const pulldist::PassCounts first = pulldist::rangeFindingPass(f, r, options);
    EXPECT_EQ(first.lines, 3);
    EXPECT_EQ(first.file.size, static_cast<std::int64_t>(three.size()));
    options.sameAs = &first.file;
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
        try {
            pulldist::countingPass(f, r, 3, options);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const pulldist::UserError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(TrajectoryFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "FR.txt").c_str(), 0600), 0);
    try {
        pulldist::checkTrajectoryFile(folder / "FR.txt");
        ADD_FAILURE() << "a FIFO was taken";
    } catch (const pulldist::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("it is a FIFO"), std::string::npos) << e.what();
    }
}

}  // namespace
