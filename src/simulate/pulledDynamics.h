// The dynamics of the pulled coordinate x over one step of length h while
// the spring's centre stands at lambda: overdamped (first-order Brownian
// steps), or underdamped (Langevin dynamics with a mass), each with or
// without a slow hidden coordinate y tied to x (pullingModel.h).
#pragma once

#include "pullingModel.h"

namespace pullsim {

class PulledDynamics {
public:
    // x starts at --from with lambda; y and the velocity, when there are
    // any, are drawn from their equilibrium at that x, y then shifted by
    // --hidden-start.
    PulledDynamics(const Potential& u, const Pulling& p, double h, Gaussian& gauss);

    double x() const { return x_; }
    // x set to a new start, y and the velocity drawn again from their
    // equilibrium at it, y shifted as at the first start (a one-way pull
    // that starts afresh).
    void startAt(double x, Gaussian& gauss);
    // One step of h with the spring's centre at lambda.
    void step(double lambda, Gaussian& gauss);

private:
    // The force on x from the landscape and the spring, and from y.
    double forceOn(double x, double lambda) const;
    // y, then the velocity, from their equilibrium at the present x; y
    // shifted by its start shift.
    void drawAtX(Gaussian& gauss);

    const Potential& u_;
    double spring_;
    double kT_;
    double h_;
    // Overdamped x: Å moved per kcal/mol/Å, and the width of the noise.
    double mobility_ = 0, noise_ = 0;
    // Underdamped x: the mass and the factors of the velocity's step.
    bool inertial_ = false;
    double mass_ = 0, damping_ = 0, kick_ = 0;
    // The hidden coordinate.
    bool hidden_ = false;
    HiddenCoordinate tie_;
    double kappa_ = 0, coupling_ = 0, mobilityY_ = 0, noiseY_ = 0;
    double x_, y_ = 0, v_ = 0;
};

// The stiffest x feels in the range: the spring, the landscape's largest
// curvature and the hidden coordinate's tie, k + U'' + kappa c^2.
double stiffestCurvature(const Potential& u, const Pulling& p);

// The largest frequency of x, sqrt(stiffestCurvature / m), per ps: an
// underdamped step must stay well below its inverse.
double stiffestFrequencyPerPs(const Potential& u, const Pulling& p);

}  // namespace pullsim
