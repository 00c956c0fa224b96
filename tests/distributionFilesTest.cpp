#include "results/distributionFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "binSets.h"
#include "inFolder.h"

namespace {

using pulldist::BinSet;
using testing_support::InFolder;
using testing_support::layOutOver;
using testing_support::readFile;

BinSet oneBin(double start, double end) {
    BinSet set;
    set.bins.emplace_back(start, end, 2, 1);
    return set;
}

TEST_F(InFolder, DistributionFilesSideBySide) {
    BinSet f = oneBin(2.5, 3), r = oneBin(2.5, 3);
    layOutOver(f.bins[0].velocity, 10, 20);  // entries [10, 15) and [15, 20)
    layOutOver(r.bins[0].velocity, -10, 1);  // [-10, -4.5) and [-4.5, 1)
    layOutOver(f.bins[0].work, 1, 2);
    layOutOver(r.bins[0].work, -1, 0);
    pulldist::HistogramEntry& e = f.bins[0].velocity.entry(0);
    e.work = -1.875, e.weight = 0.5, e.count = 4;
    f.bins[0].velocity.entry(1).work = 9;  // no weight: the mean work shows 0
    f.bins[0].work.entry(0).count = 2;
    EXPECT_EQ(pulldist::writeVelocityDistributions(f, r), 0);
    EXPECT_EQ(pulldist::writeWorkDistributions(f, r), 0);
    EXPECT_EQ(readFile("velocity_distributions/Bin_2.5_to_3_Angstrom.txt"),
              "vForward   wForward   vForwardCount   vReverse   wReverse   vReverseCount \n"
              "12.5  -3.75   4  -7.25  0   0\n"
              "17.5  0   0  -1.75  0   0\n");
    EXPECT_EQ(readFile("work_distributions/Bin_2.5_to_3_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n"
              "1.5  2   -0.5  0\n");
}

TEST_F(InFolder, HistogramWithoutEntriesGivesOnlyTheHeaderAndExistingFilesAreRewritten) {
    const BinSet f = oneBin(0, 1);
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    testing_support::writeFile("work_distributions/Bin_0_to_1_Angstrom.txt", "old content that is longer\n");
    testing_support::writeFile("work_distributions/Bin_5_to_6_Angstrom.txt", "another run\n");
    EXPECT_EQ(pulldist::writeWorkDistributions(f, f), 0);
    EXPECT_EQ(readFile("work_distributions/Bin_0_to_1_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n");
    EXPECT_EQ(readFile("work_distributions/Bin_5_to_6_Angstrom.txt"), "another run\n");
}

TEST_F(InFolder, EmptySetCreatesBothDirectoriesAndNoFiles) {
    EXPECT_EQ(pulldist::writeVelocityDistributions({}, {}), 0);
    EXPECT_EQ(pulldist::writeWorkDistributions({}, {}), 0);
    EXPECT_TRUE(std::filesystem::is_empty("velocity_distributions"));
    EXPECT_TRUE(std::filesystem::is_empty("work_distributions"));
}

TEST_F(InFolder, AFullDiskIsReportedAndTheOtherFilesAreStillWritten) {
    BinSet f;
    f.bins.emplace_back(0, 1, 1, 1);
    f.bins.emplace_back(1, 2, 1, 1);
    for (pulldist::PositionBin& b : f.bins) layOutOver(b.work, 0, 1);
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    ASSERT_EQ(::symlink("/dev/full", "work_distributions/Bin_0_to_1_Angstrom.txt"), 0);
    testing::internal::CaptureStderr();
    const int failures = pulldist::writeWorkDistributions(f, f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 1);
    EXPECT_NE(err.find("pulldist: cannot write work_distributions/Bin_0_to_1_Angstrom.txt: No space left on device"),
              std::string::npos)
        << err;
    EXPECT_EQ(readFile("work_distributions/Bin_1_to_2_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n0.5  0   0.5  0\n");
}

}  // namespace
