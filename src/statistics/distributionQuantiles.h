// The quantiles of Student's t and of chi-square that the warnings judge by:
// an error estimated from n clusters is itself uncertain, so a deviation of
// z such errors is judged against t with n - 1 degrees of freedom, and the
// scatter of M replicas against chi-square with M - 1.
#pragma once

namespace pulldist {

// The regularized incomplete beta function I_x(a, b), a, b > 0, 0 <= x <= 1.
double incompleteBeta(double a, double b, double x);
// The regularized lower incomplete gamma function P(a, x), a > 0, x >= 0.
double incompleteGamma(double a, double x);

// P(T <= t) for Student's t with `degrees` degrees of freedom (> 0).
double studentCdf(double t, double degrees);
// The t with P(T <= t) = p, 0 < p < 1.
double studentQuantile(double p, double degrees);

// P(X <= x) for chi-square with `degrees` degrees of freedom (> 0).
double chiSquareCdf(double x, double degrees);
// The x with P(X <= x) = p, 0 < p < 1.
double chiSquareQuantile(double p, double degrees);

}  // namespace pulldist
