#include "results/distributionFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "binSets.h"
#include "common/userError.h"
#include "errorMessage.h"
#include "inFolder.h"

namespace {

using pulldist::BinSet;
using testing_support::InFolder;
using testing_support::layOutOver;
using testing_support::fileExists;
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
    pulldist::ResultSet results;
    pulldist::prepareResultFolders(results);
    pulldist::writeVelocityDistributions(results, f, r);
    pulldist::writeWorkDistributions(results, f, r);
    EXPECT_FALSE(fileExists("velocity_distributions/Bin_2.5_to_3_Angstrom.txt"));  // not before the commit
    results.commit();
    EXPECT_EQ(results.committed(), 2u);
    EXPECT_EQ(readFile("velocity_distributions/Bin_2.5_to_3_Angstrom.txt"),
              "vForward   wForward   vForwardCount   vReverse   wReverse   vReverseCount \n"
              "12.5  -3.75   4  -7.25  0   0\n"
              "17.5  0   0  -1.75  0   0\n");
    EXPECT_EQ(readFile("work_distributions/Bin_2.5_to_3_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n"
              "1.5  2   -0.5  0\n");
}

TEST_F(InFolder, HistogramWithoutEntriesGivesOnlyTheHeaderAndExistingFilesAreReplaced) {
    const BinSet f = oneBin(0, 1);
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    testing_support::writeFile("work_distributions/Bin_0_to_1_Angstrom.txt", "old content that is longer\n");
    testing_support::writeFile("work_distributions/Bin_5_to_6_Angstrom.txt", "another run\n");
    pulldist::ResultSet results;
    pulldist::writeWorkDistributions(results, f, f);
    results.commit();
    EXPECT_EQ(readFile("work_distributions/Bin_0_to_1_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n");
    EXPECT_EQ(readFile("work_distributions/Bin_5_to_6_Angstrom.txt"), "another run\n");
    EXPECT_EQ(pulldist::countOtherBinFiles("work_distributions", {"Bin_0_to_1_Angstrom.txt"}), 1u);
}

TEST_F(InFolder, EmptySetWritesNoFiles) {
    pulldist::ResultSet results;
    pulldist::prepareResultFolders(results);
    pulldist::writeVelocityDistributions(results, {}, {});
    results.commit();
    EXPECT_TRUE(std::filesystem::is_empty("velocity_distributions"));
}

TEST_F(InFolder, ASymbolicLinkOfAResultNameIsReplacedAndItsTargetNeverTouched) {
    BinSet f = oneBin(0, 1);
    layOutOver(f.bins[0].work, 0, 1);
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    testing_support::writeFile("target.txt", "precious\n");
    ASSERT_EQ(::symlink("../target.txt", "work_distributions/Bin_0_to_1_Angstrom.txt"), 0);
    ASSERT_EQ(::symlink("../nowhere.txt", "work_distributions/workPeaksAndAverages.txt"), 0);  // dangling
    pulldist::ResultSet results;
    pulldist::writeWorkDistributions(results, f, f);
    results.commit();
    EXPECT_EQ(readFile("target.txt"), "precious\n");
    EXPECT_FALSE(fileExists("nowhere.txt"));
    EXPECT_EQ(std::filesystem::symlink_status("work_distributions/Bin_0_to_1_Angstrom.txt").type(),
              std::filesystem::file_type::regular);
    EXPECT_EQ(readFile("work_distributions/Bin_0_to_1_Angstrom.txt"),
              "wForward   wForwardCount  wReverse   wReverseCount\n0.5  0   0.5  0\n");
}

// The files of the directory, temporaries included.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

BinSet twoBins() {
    BinSet f;
    f.bins.emplace_back(0, 1, 1, 1);
    f.bins.emplace_back(1, 2, 1, 1);
    for (pulldist::PositionBin& b : f.bins) layOutOver(b.work, 0, 1);
    return f;
}

TEST_F(InFolder, AFailedWriteLeavesTheEarlierResultsAndNoTemporary) {
    const BinSet f = twoBins();
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    testing_support::writeFile("work_distributions/Bin_0_to_1_Angstrom.txt", "earlier\n");
    // A file size limit makes the writes fail as a full disk would.
    struct rlimit previous;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    small.rlim_cur = 60;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = testing_support::messageOf<pulldist::UserError>([&] {
        pulldist::ResultSet results;
        pulldist::writeWorkDistributions(results, f, f);
        results.commit();
    });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_NE(message.find("cannot write work_distributions/Bin_0_to_1_Angstrom.txt: File too large"),
              std::string::npos)
        << message;
    EXPECT_EQ(readFile("work_distributions/Bin_0_to_1_Angstrom.txt"), "earlier\n");
    EXPECT_EQ(namesIn("work_distributions"), (std::vector<std::string>{"Bin_0_to_1_Angstrom.txt"}));
}

// A directory at a result's name is refused when the file is opened, never
// replaced: the file written before it goes with the set, no earlier file
// changes and no temporary is left.
TEST_F(InFolder, ADirectoryInTheWayIsRefusedAndNoFileIsReplaced) {
    const BinSet f = twoBins();
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    testing_support::writeFile("work_distributions/Bin_0_to_1_Angstrom.txt", "earlier\n");
    ASSERT_EQ(::mkdir("work_distributions/Bin_1_to_2_Angstrom.txt", 0775), 0);
    const std::string message = testing_support::messageOf<pulldist::UserError>([&] {
        pulldist::ResultSet results;
        pulldist::writeWorkDistributions(results, f, f);
        results.commit();
    });
    EXPECT_EQ(message,
              "cannot write work_distributions/Bin_1_to_2_Angstrom.txt: a directory of that name is in the way; no "
              "result file of this run was put in place, earlier results are as they were");
    EXPECT_EQ(readFile("work_distributions/Bin_0_to_1_Angstrom.txt"), "earlier\n");
    EXPECT_EQ(namesIn("work_distributions"),
              (std::vector<std::string>{"Bin_0_to_1_Angstrom.txt", "Bin_1_to_2_Angstrom.txt"}));
}

}  // namespace
