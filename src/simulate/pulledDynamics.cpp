#include "pulledDynamics.h"

#include <algorithm>
#include <cmath>

namespace pullsim {

double stiffestCurvature(const Potential& u, const Pulling& p) {
    // U'' grows with the distance from the barrier, so its largest value in
    // the range is at one of the ends.
    const double steepest = std::max({0.0, u.curvature(p.from), u.curvature(p.to)});
    // A hidden coordinate ties x to itself as a spring of kappa c^2 would.
    const double tie = p.hidden.relaxationPs > 0 ? p.hidden.spring * p.hidden.coupling * p.hidden.coupling : 0.0;
    return p.spring + steepest + tie;
}

double stiffestFrequencyPerPs(const Potential& u, const Pulling& p) {
    const double kT = boltzmannKcalPerMolK * p.temperature;
    const double mass = kT / (p.diffusion * p.collisionFrequency);
    return std::sqrt(stiffestCurvature(u, p) / mass);
}

PulledDynamics::PulledDynamics(const Potential& u, const Pulling& p, double h, Gaussian& gauss)
    : u_(u), spring_(p.spring), kT_(boltzmannKcalPerMolK * p.temperature), h_(h), x_(p.from) {
    mobility_ = p.diffusion * h / kT_;
    noise_ = std::sqrt(2 * p.diffusion * h);
    if (p.collisionFrequency > 0) {
        // The mass that keeps D the long-time diffusion coefficient: D = kT / (m nu).
        inertial_ = true;
        mass_ = kT_ / (p.diffusion * p.collisionFrequency);
        damping_ = std::exp(-p.collisionFrequency * h);
        kick_ = std::sqrt(kT_ / mass_ * (1 - damping_ * damping_));
    }
    if (p.hidden.relaxationPs > 0) {
        hidden_ = true;
        tie_ = p.hidden;
        kappa_ = p.hidden.spring;
        coupling_ = p.hidden.coupling;
        const double diffusionY = kT_ / (kappa_ * p.hidden.relaxationPs);
        mobilityY_ = diffusionY * h / kT_;
        noiseY_ = std::sqrt(2 * diffusionY * h);
    }
    drawAtX(gauss);
}

void PulledDynamics::drawAtX(Gaussian& gauss) {
    if (hidden_) {
        y_ = coupling_ * tie_.follows(x_) + std::sqrt(kT_ / kappa_) * gauss.next();
        if (tie_.startShift != 0) y_ += tie_.startShift;
    }
    if (inertial_) v_ = std::sqrt(kT_ / mass_) * gauss.next();
}

void PulledDynamics::startAt(double x, Gaussian& gauss) {
    x_ = x;
    drawAtX(gauss);
}

double PulledDynamics::forceOn(double x, double lambda) const {
    double f = u_.force(x) + spring_ * (lambda - x);
    // The tie's force -d/dx kappa/2 (y - c s(x))^2; with the tie everywhere
    // s(x) = x and s' = 1 exactly.
    if (hidden_) f -= kappa_ * coupling_ * tie_.slope(x) * (coupling_ * tie_.follows(x) - y_);
    return f;
}

void PulledDynamics::step(double lambda, Gaussian& gauss) {
    const double x = x_;
    if (!inertial_) {
        // A first-order (Euler-Maruyama) step.
        x_ += mobility_ * forceOn(x, lambda) + noise_ * gauss.next();
    } else {
        // Langevin dynamics split as BAOAB: half a kick, half a drift, the
        // friction and the noise exactly over h, half a drift, half a kick;
        // it samples the configurations of the canonical distribution to
        // second order in h.
        v_ += h_ / 2 * forceOn(x_, lambda) / mass_;
        x_ += h_ / 2 * v_;
        v_ = damping_ * v_ + kick_ * gauss.next();
        x_ += h_ / 2 * v_;
        v_ += h_ / 2 * forceOn(x_, lambda) / mass_;
    }
    // y relaxes toward c s(x) from where x stood at the start of the step.
    if (hidden_) y_ += -mobilityY_ * kappa_ * (y_ - coupling_ * tie_.follows(x)) + noiseY_ * gauss.next();
}

}  // namespace pullsim
