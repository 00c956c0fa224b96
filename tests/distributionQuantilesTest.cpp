#include <gtest/gtest.h>

#include "statistics/distributionQuantiles.h"

namespace {

using namespace pulldist;

// Quantiles as the tables give them (checked by quadrature of the densities), in the
// tails the warnings use and for few degrees of freedom, where Student's t
// and chi-square are far from the normal distribution.
TEST(DistributionQuantiles, StudentAndChiSquareQuantilesAsTabulated) {
    const struct {
        double p, degrees, t;
    } student[] = {{0.975, 1, 12.706204736174704},
                   {0.975, 10, 2.2281388519649385},
                   {0.995, 5, 4.032142983557536},
                   {0.95, 30, 1.6972608865939587},
                   {0.99865, 1e6, 3.0000}};
    for (const auto& c : student) {
        EXPECT_NEAR(studentQuantile(c.p, c.degrees), c.t, 2e-4 * (c.degrees > 1e5) + 1e-9) << c.p << ", " << c.degrees;
        EXPECT_NEAR(studentCdf(c.t, c.degrees), c.p, 1e-4 * (c.degrees > 1e5) + 1e-12);
        EXPECT_NEAR(studentQuantile(1 - c.p, c.degrees), -c.t, 2e-4 * (c.degrees > 1e5) + 1e-9);
    }
    const struct {
        double p, degrees, x;
    } chiSquare[] = {{0.99, 2, 9.210340371976182},
                     {0.99, 3, 11.344866730144373},
                     {0.95, 1, 3.841458820694124},
                     {0.99, 7, 18.475306906582357},
                     {0.01, 4, 0.2971094805065971}};
    for (const auto& c : chiSquare) {
        EXPECT_NEAR(chiSquareQuantile(c.p, c.degrees), c.x, 1e-9 * c.x) << c.p << ", " << c.degrees;
        EXPECT_NEAR(chiSquareCdf(c.x, c.degrees), c.p, 1e-12);
    }
    EXPECT_EQ(studentQuantile(0.5, 3), 0);
    EXPECT_EQ(chiSquareCdf(0, 3), 0);
}

}  // namespace
