#include "statistics/distributionQuantiles.h"

#include <cmath>

namespace pulldist {

namespace {

constexpr double tiny = 1e-300;
constexpr double precision = 1e-15;
constexpr int mostTerms = 10000;

// Lentz's evaluation of the continued fraction of I_x(a, b), which converges
// fast for x < (a + 1) / (a + b + 2).
double betaFraction(double a, double b, double x) {
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= mostTerms; ++m) {
        const double mm = m;
        for (int even = 1; even >= 0; --even) {
            const double term = even ? mm * (b - mm) * x / ((a + 2 * mm - 1) * (a + 2 * mm))
                                     : -(a + mm) * (a + b + mm) * x / ((a + 2 * mm) * (a + 2 * mm + 1));
            d = 1 + term * d;
            if (std::fabs(d) < tiny) d = tiny;
            c = 1 + term / c;
            if (std::fabs(c) < tiny) c = tiny;
            d = 1 / d;
            const double delta = d * c;
            h *= delta;
            if (!even && std::fabs(delta - 1) < precision) return h;
        }
    }
    return h;
}

// The root of the increasing `cdf` at p, between `low` and `high`, by
// bisection, which cannot fail on a monotone function.
template <class Cdf>
double rootOf(Cdf cdf, double p, double low, double high) {
    while (cdf(high) < p) high *= 2;
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        (cdf(middle) < p ? low : high) = middle;
    }
    return (low + high) / 2;
}

}  // namespace

double incompleteBeta(double a, double b, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

double incompleteGamma(double a, double x) {
    if (x <= 0) return 0;
    const double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
    if (x < a + 1) {
        // The series sum x^n / (a (a + 1) ... (a + n)).
        double term = 1 / a, sum = term;
        for (int n = 1; n <= mostTerms; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * precision) break;
        }
        return front * sum;
    }
    // The continued fraction of the upper function, by Lentz's method.
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int n = 1; n <= mostTerms; ++n) {
        const double an = -n * (n - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < precision) break;
    }
    return 1 - front * h;
}

double studentCdf(double t, double degrees) {
    const double tail = incompleteBeta(degrees / 2, 0.5, degrees / (degrees + t * t)) / 2;
    return t >= 0 ? 1 - tail : tail;
}

double studentQuantile(double p, double degrees) {
    if (p == 0.5) return 0;
    if (p < 0.5) return -studentQuantile(1 - p, degrees);
    return rootOf([degrees](double t) { return studentCdf(t, degrees); }, p, 0, 16);
}

double chiSquareCdf(double x, double degrees) {
    return incompleteGamma(degrees / 2, x / 2);
}

double chiSquareQuantile(double p, double degrees) {
    return rootOf([degrees](double x) { return chiSquareCdf(x, degrees); }, p, 0, 4 * degrees + 16);
}

}  // namespace pulldist
