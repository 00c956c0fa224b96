#include "pullingModel.h"

#include <algorithm>
#include <cmath>

namespace pullsim {

double Potential::energy(double x) const {
    const double s = (x - center) / halfWidth;
    const double q = s * s - 1;
    return barrier * q * q + tilt * (x - center);
}

double Potential::force(double x) const {
    const double s = (x - center) / halfWidth;
    return -(barrier * 2 * (s * s - 1) * 2 * s / halfWidth + tilt);
}

double Potential::curvature(double x) const {
    const double s = (x - center) / halfWidth;
    return barrier * (12 * s * s - 4) / (halfWidth * halfWidth);
}

double sweepSpeed(const Pulling& p, bool outwards) {
    return outwards || p.reverseSpeed == 0 ? p.speed : p.reverseSpeed;
}

double exactPmf(const Potential& u, const Pulling& p, double lambda) {
    const double kT = boltzmannKcalPerMolK * p.temperature;
    const double width = std::sqrt(kT / p.spring);  // thermal width of the spring
    const double lo = lambda - 12 * width;
    const double hi = lambda + 12 * width;
    const int n = 4000;
    const double h = (hi - lo) / n;
    // The exponent relative to its smallest value keeps the sum in range.
    auto exponent = [&](double x) {
        const double d = x - lambda;
        return (u.energy(x) + 0.5 * p.spring * d * d) / kT;
    };
    double least = exponent(lo);
    for (int i = 1; i <= n; ++i) least = std::min(least, exponent(lo + i * h));
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
        const double w = (i == 0 || i == n) ? 0.5 : 1.0;
        sum += w * std::exp(-(exponent(lo + i * h) - least));
    }
    return -kT * (std::log(sum * h) - least);
}

std::uint64_t Gaussian::nextBits() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Gaussian::uniform() {
    return (static_cast<double>(nextBits() >> 11) + 0.5) * 0x1p-53;
}

double Gaussian::next() {
    if (haveSpare_) {
        haveSpare_ = false;
        return spare_;
    }
    const double r = std::sqrt(-2 * std::log(uniform()));
    const double phi = 2 * M_PI * uniform();
    spare_ = r * std::sin(phi);
    haveSpare_ = true;
    return r * std::cos(phi);
}

}  // namespace pullsim
