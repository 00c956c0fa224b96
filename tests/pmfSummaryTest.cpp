#include "results/pmfSummary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "binSets.h"
#include "common/userError.h"
#include "errorMessage.h"
#include "inFolder.h"

namespace {

using pulldist::BinSet;
using testing_support::InFolder;

TEST_F(InFolder, SummaryOfTwoBinsShowsTheRunningPmfOnly) {
    BinSet f;
    f.bins.emplace_back(0, 0.5, 1, 1);
    f.bins.emplace_back(0.5, 1, 1, 1);
    BinSet r = f;
    // Modal works 2.5, 1.5 forward and -0.5, 0.5 reverse: one count at the
    // midpoint of a one-entry histogram each.
    const double modes[2][2] = {{2.5, 1.5}, {-0.5, 0.5}};
    for (int s = 0; s < 2; ++s) {
        BinSet& set = s == 0 ? f : r;
        for (int i = 0; i < 2; ++i) {
            pulldist::Histogram& w = set.bins[static_cast<std::size_t>(i)].work;
            testing_support::layOutOver(w, modes[s][i] - 0.25, modes[s][i] + 0.25);
            w.entry(0).count = 1;
            w.findPeak();
        }
    }
    const double zero = 0;
    f.bins[0].moments = {3, 0.25, zero / zero};
    f.bins[1].moments = {1, 0, 0};
    r.bins[0].moments = {-1, 0, 0};
    r.bins[1].moments = {2, 0, 0};
    ASSERT_EQ(::mkdir("work_distributions", 0775), 0);
    pulldist::ResultSet results;
    pulldist::writePmfSummary(results, pulldist::summaryRowsOf(f, r));
    results.commit();
    EXPECT_EQ(testing_support::readFile("work_distributions/workPeaksAndAverages.txt"),
              "x_i  PMF_wMean  PMF_wMode   wForwardMean SDwForward wForwardSkewness  wReverseMean SDwReverse "
              "wReverseSkewness \n"
              "0  0   0   3   0.25   -nan   -1   0   0\n"
              "0.5  2   1.5   1   0   0   2   0   0\n");
}

TEST_F(InFolder, SummaryWithoutItsDirectoryIsAnError) {
    BinSet f;
    f.bins.emplace_back(0, 1, 1, 1);
    pulldist::ResultSet results;
    EXPECT_TRUE(testing_support::mentions(
        testing_support::messageOf<pulldist::UserError>([&] { pulldist::writePmfSummary(results, pulldist::summaryRowsOf(f, f)); }),
        "work_distributions/workPeaksAndAverages.txt"));
}

}  // namespace
