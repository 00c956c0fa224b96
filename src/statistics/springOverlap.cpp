#include "statistics/springOverlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pulldist {

namespace {

// The 8-point Gauss-Legendre rule on [-1, 1].
constexpr double nodes[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                             0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
constexpr double weights[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                               0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

}  // namespace

double pulledCoordinate(double X1, double X2, double work, double spring) {
    const double dX = X2 - X1;
    if (dX == 0) return std::numeric_limits<double>::quiet_NaN();
    return (X1 + X2) / 2 - work / dX / spring;
}

double springOverlap(double l0, double l1, double z0, double z1, double kappa) {
    const double a0 = std::min(l0, l1), a1 = std::max(l0, l1);
    const double b0 = std::min(z0, z1), b1 = std::max(z0, z1);
    const double area = (a1 - a0) * (b1 - b0);
    if (!(area > 0) || !(kappa > 0)) return std::numeric_limits<double>::quiet_NaN();
    // The length of the λ-interval whose z = u + λ lies in [b0, b1]: linear
    // between the four corners of u.
    const auto overlap = [&](double u) { return std::max(0.0, std::min(a1, b1 - u) - std::max(a0, b0 - u)); };
    double corners[4] = {b0 - a1, b0 - a0, b1 - a1, b1 - a0};
    std::sort(corners, corners + 4);
    const double piece = 0.5 / std::sqrt(kappa);  // half the thermal width sqrt(kT / K) over sqrt(2)
    double integral = 0;
    for (int p = 0; p < 3; ++p) {
        const double from = corners[p], to = corners[p + 1];
        if (!(to > from)) continue;
        const double closest = from > 0 ? from : to < 0 ? -to : 0;
        if (kappa * closest * closest > 745) continue;
        const int parts = static_cast<int>(std::min(1e6, std::ceil((to - from) / piece)));
        const double width = (to - from) / parts;
        for (int k = 0; k < parts; ++k) {
            const double centre = from + (k + 0.5) * width, half = width / 2;
            // Parts where the Gaussian has fallen below every double add nothing.
            const double nearest = std::min(std::fabs(centre - half), std::fabs(centre + half));
            if ((centre - half) * (centre + half) > 0 && kappa * nearest * nearest > 745) continue;
            double sum = 0;
            for (int n = 0; n < 8; ++n) {
                const double u = centre + half * nodes[n];
                sum += weights[n] * std::exp(-kappa * u * u) * overlap(u);
            }
            integral += sum * half;
        }
    }
    return integral / area;
}

}  // namespace pulldist
