// The spring's part of the PMF of the pulled coordinate. A step whose centre
// of the spring is at λ and whose force along λ is f (its work over its
// length) has its pulled coordinate at
//   z = λ - f / K,
// K the spring constant; and the Boltzmann factor of the harmonic spring,
// exp(-K (z - λ)^2 / 2kT), averaged over a slice of λ and a bin of z, weighs
// what that slice of the pull says of that bin.
#pragma once

namespace pulldist {

// z of a step from X1 to X2 with `work`, at its midpoint, where its force
// acted on average; NaN for a step of zero length.
double pulledCoordinate(double X1, double X2, double work, double spring);

// The mean of exp(-κ (z - λ)^2), κ = K / 2kT, over λ in [l0, l1] and z in
// [z0, z1] (either end of each first): the integral over u = z - λ of the
// Gaussian times the overlap of the two intervals at u, by Gauss-Legendre
// quadrature on pieces no wider than half the spring's thermal width, so
// that it holds from bins far narrower than the spring to far wider, and
// in the far tails where a closed form in erf would cancel.
double springOverlap(double l0, double l1, double z0, double z1, double kappa);

}  // namespace pulldist
