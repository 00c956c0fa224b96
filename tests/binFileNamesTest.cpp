#include "results/binFileNames.h"

#include <gtest/gtest.h>

#include <set>


namespace {

using pulldist::BinSet;

BinSet binsFrom(std::vector<std::pair<double, double>> bounds) {
    BinSet set;
    for (const auto& b : bounds) set.bins.emplace_back(b.first, b.second, 1, 1);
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
    pulldist::BinGeometry g;
    g.positionBins = 50;
    g.start = 1e6;
    g.binSize = 1e-7;  // bounds that agree far beyond 6 digits
    g.velocityEntries = g.workEntries = 1;
    BinSet set = pulldist::makeBinSet(g);
    set.bins.emplace_back(1, 2, 1, 1);
    set.bins.emplace_back(1, 2, 1, 1);  // the same bounds twice
    const std::vector<std::string> names = pulldist::binFileNames(set);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names[0].find("Bin_1000000_to_1000000.0000001"), 0u);
}

}  // namespace
