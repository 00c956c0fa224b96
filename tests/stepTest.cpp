#include "reading/step.h"

#include <gtest/gtest.h>

namespace {

TEST(Step, DerivedInTheOrderOfTheColumns) {
    const double f[6] = {1.5, 2.25, 10, 0.5, 0.75, -4};
    const pulldist::Step s = pulldist::stepFromFields(f);
    EXPECT_EQ(s.X1, 1);
    EXPECT_EQ(s.X2, 1.5);
    EXPECT_EQ(s.dX, 0.5);
    EXPECT_EQ(s.work, 6.5);  // 0.75 * 10 + 0.25 * -4
}

}  // namespace
