#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>

#include "distributionsCalculation.h"
#include "testFiles.h"

namespace {

using testing_support::readFile;
using testing_support::TemporaryFolder;

TEST(NumberText, EighteenSignificantDigitsAsPrintfRendersThem) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.5, "2.5"},
        {0, "0"},
        {3, "3"},
        {-0.0, "-0"},
        {0.1, "0.100000000000000006"},
        {1e20, "1e+20"},
        {1e-5, "1.00000000000000008e-05"},
        {123456789012345678.0, "123456789012345680"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(pulldist::formatReal(c.value), c.text);
    const double zero = 0;
    EXPECT_EQ(pulldist::formatReal(zero / zero), "-nan");
}

TEST(NumberText, AgreesWithPrintfOnRandomDoubles) {
    const std::uint64_t seed = 42;
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (i % 2) x = static_cast<double>(rng() % 2000001) / static_cast<double>(1 + rng() % 4096) - 500;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.18g", x);
        ASSERT_EQ(pulldist::formatReal(x), expected) << "seed " << seed << ", value " << i;
        std::snprintf(expected, sizeof expected, "%.6g", x);
        ASSERT_EQ(pulldist::formatBound(x, 6), expected) << "seed " << seed << ", value " << i;
    }
}

BinSet binsFrom(std::vector<std::pair<double, double>> bounds) {
    BinSet set;
    for (const auto& b : bounds) set.emplace_back(b.first, b.second, 1, 1, 1);
    return set;
}

TEST(FileNames, BoundsWithSixSignificantDigits) {
    const BinSet set = binsFrom({{2.5, 3}, {-1, -0.5}, {0, 0.5}, {1e-05, 2e-05}, {10, 7.5}, {1234567, 1234568}});
    const std::vector<std::string> expected = {
        "Bin_2.5_to_3_Angstrom.txt",  "Bin_-1_to_-0.5_Angstrom.txt",
        "Bin_0_to_0.5_Angstrom.txt",  "Bin_1e-05_to_2e-05_Angstrom.txt",
        "Bin_10_to_7.5_Angstrom.txt", "Bin_1.23457e+06_to_1.23457e+06_Angstrom.txt"};
    EXPECT_EQ(pulldist::binFileNames(set), expected);
}

TEST(FileNames, CollidingBinsGetTheFewestExtraDigitsAndTheOthersKeepTheirNames) {
    // Bins 0.1 wide near 1,000,000 agree to 6 digits, except where they reach
    // the next whole number; the bin from 3 to 4 collides with nothing.
    const BinSet set = binsFrom({{1000000.1, 1000000.2}, {1000000.2, 1000000.3}, {3, 4}, {1000000.3, 1000000.4}});
    const std::vector<std::string> names = pulldist::binFileNames(set);
    EXPECT_EQ(names[0], "Bin_1000000.1_to_1000000.2_Angstrom.txt");  // 8 digits tell all three apart
    EXPECT_EQ(names[1], "Bin_1000000.2_to_1000000.3_Angstrom.txt");
    EXPECT_EQ(names[2], "Bin_3_to_4_Angstrom.txt");
    EXPECT_EQ(names[3], "Bin_1000000.3_to_1000000.4_Angstrom.txt");
}

TEST(FileNames, EveryNameIsDistinctEvenForIdenticalBounds) {
    BinSet set;
    xBinVectorCreator(50, 1, 1, 1e6, 1e-7, set, 1);  // bounds that agree far beyond 6 digits
    set.emplace_back(1, 2, 1, 1, 1);
    set.emplace_back(1, 2, 1, 1, 1);  // the same bounds twice
    const std::vector<std::string> names = pulldist::binFileNames(set);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[0].find("Bin_1000000_to_1000000.0000001"), 0u);
}

class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(::getcwd(previous_, sizeof previous_));
        ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }
    TemporaryFolder folder_;
    char previous_[4096];
};

TEST_F(InFolder, SummaryOfTwoBinsShowsTheRunningPmfOnly) {
    BinSet f = binsFrom({{0, 0.5}, {0.5, 1}});
    BinSet r = f;
    f[0].wMean = 3, f[1].wMean = 1, r[0].wMean = -1, r[1].wMean = 2;
    f[0].wPeak = 2.5, f[1].wPeak = 1.5, r[0].wPeak = -0.5, r[1].wPeak = 0.5;
    const double zero = 0;
    f[0].SDwMean = 0.25, f[0].wSkewness = zero / zero;
    ASSERT_TRUE(pulldist::makeResultDirectory("work_distributions"));
    EXPECT_EQ(workMeansOutputter(f, r), 0);
    EXPECT_EQ(readFile("work_distributions/workPeaksAndAverages.txt"),
              "x_i  PMF_wMean  PMF_wMode   wForwardMean SDwForward wForwardSkewness  wReverseMean SDwReverse "
              "wReverseSkewness \n"
              "0  0   0   3   0.25   -nan   -1   0   0\n"
              "0.5  2   1.5   1   0   0   2   0   0\n");
}

TEST_F(InFolder, DistributionFilesSideBySide) {
    BinSet f = binsFrom({{2.5, 3}});
    BinSet r = f;
    f[0].V = {velocityBin(10, 15), velocityBin(15, 20)};
    r[0].V = {velocityBin(-10, -4.5), velocityBin(-4.5, 1)};
    f[0].V[0].work = -1.875, f[0].V[0].weight = 0.5, f[0].V[0].count = 4;
    f[0].V[1].work = 9;  // no weight: the mean work shows 0
    f[0].W = {workBin(1, 2)};
    r[0].W = {workBin(-1, 0)};
    f[0].W[0].count = 2;
    EXPECT_EQ(outputVelocityDistributions(f, r), 0);
    EXPECT_EQ(outputWorkDistributions(f, r), 0);
    EXPECT_EQ(readFile("velocity_distributions/Bin_2.5_to_3_Angstrom.txt"),
              "vForward   wForward   vForwardCount   vReverse   wReverse   vReverseCount \n"
              "12.5  -3.75   4  -7.25  0   0\n"
              "17.5  0   0  -1.75  0   0\n");
    EXPECT_EQ(readFile("work_distributions/Bin_2.5_to_3_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n"
              "1.5  2   -0.5  0\n");
}

TEST_F(InFolder, HistogramWithoutEntriesGivesOnlyTheHeaderAndExistingFilesAreRewritten) {
    const BinSet f = binsFrom({{0, 1}});
    testing_support::writeFile("stale.txt", "");
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    testing_support::writeFile("work_distributions/Bin_0_to_1_Angstrom.txt", "old content that is longer\n");
    testing_support::writeFile("work_distributions/Bin_5_to_6_Angstrom.txt", "another run\n");
    EXPECT_EQ(outputWorkDistributions(f, f), 0);
    EXPECT_EQ(readFile("work_distributions/Bin_0_to_1_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n");
    EXPECT_EQ(readFile("work_distributions/Bin_5_to_6_Angstrom.txt"), "another run\n");
}

TEST_F(InFolder, EmptySetCreatesBothDirectoriesAndNoFiles) {
    EXPECT_EQ(outputVelocityDistributions({}, {}), 0);
    EXPECT_EQ(outputWorkDistributions({}, {}), 0);
    EXPECT_TRUE(std::filesystem::is_empty("velocity_distributions"));
    EXPECT_TRUE(std::filesystem::is_empty("work_distributions"));
}

TEST_F(InFolder, AFullDiskIsReportedAndTheOtherFilesAreStillWritten) {
    BinSet f = binsFrom({{0, 1}, {1, 2}});
    f[0].W = {workBin(0, 1)};
    f[1].W = {workBin(0, 1)};
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    ASSERT_EQ(::symlink("/dev/full", "work_distributions/Bin_0_to_1_Angstrom.txt"), 0);
    testing::internal::CaptureStderr();
    const int failures = outputWorkDistributions(f, f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 1);
    EXPECT_NE(err.find("pulldist: cannot write work_distributions/Bin_0_to_1_Angstrom.txt: No space left on device"),
              std::string::npos)
        << err;
    EXPECT_EQ(readFile("work_distributions/Bin_1_to_2_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n0.5  0   0.5  0\n");
}

}  // namespace
