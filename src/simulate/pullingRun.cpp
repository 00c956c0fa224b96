#include "pullingRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "equilibriumStart.h"
#include "pulledDynamics.h"

namespace pullsim {

double stiffestRelaxationTimeFs(const Potential& u, const Pulling& p) {
    const double kT = boltzmannKcalPerMolK * p.temperature;
    return kT / (p.diffusion * stiffestCurvature(u, p)) * 1e3;
}

double lambdaStep(const Pulling& p, bool outwards) {
    return sweepSpeed(p, outwards) * 1e-6 * p.timeStepFs;
}

double lineCount(const Pulling& p) {
    const double out = std::ceil((p.to - p.from) / lambdaStep(p, true));
    const double back = p.oneWay ? 0.0 : std::ceil((p.to - p.from) / lambdaStep(p, false));
    return p.cycles * (out + back);
}

long long runPulling(const Potential& u, const Pulling& p, RunSink& sink) {
    const double dtPs = p.timeStepFs * 1e-3;
    // Steps of length h; overdamped, x relaxes in the spring over tau, and a
    // first-order step overstates the effective diffusion by about h / (2
    // tau), which the substeps make small.
    const double h = dtPs / p.substeps;
    Gaussian gauss(p.seed);
    PulledDynamics dynamics(u, p, h, gauss);
    double lambda = p.from;
    double work = 0;
    long long lines = 0;
    std::optional<EquilibriumStart> start;
    if (p.oneWay) start.emplace(u, p, p.from);
    const int sweeps = p.oneWay ? p.cycles : 2 * p.cycles;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        // A one-way pull starts again at `from`, from equilibrium there.
        if (start) {
            lambda = p.from;
            dynamics.startAt(start->at(gauss.uniform()), gauss);
            work = 0;
        }
        const bool outwards = start || sweep % 2 == 0;
        const double target = outwards ? p.to : p.from;
        const double direction = outwards ? 1.0 : -1.0;
        const double stepLambda = lambdaStep(p, outwards);
        while (direction * (target - lambda) > 1e-12) {
            const double next =
                direction > 0 ? std::min(target, lambda + stepLambda) : std::max(target, lambda - stepLambda);
            sink.record({lines, lambda, dynamics.x(), p.spring * (lambda - dynamics.x()), work});
            // Lambda moves in equal parts over the substeps; the spring force
            // on the pulling point at the start of each part times that part
            // is its work, so the line's force is their mean.
            double forceSum = 0;
            for (int s = 0; s < p.substeps; ++s) {
                const double at = s == 0 ? lambda : lambda + (next - lambda) * s / p.substeps;
                forceSum += p.spring * (at - dynamics.x());
                dynamics.step(at, gauss);
            }
            if (!(std::fabs(dynamics.x()) < 1e7)) {
                char stepFs[32];
                std::snprintf(stepFs, sizeof stepFs, "%.6g", h * 1e3);
                throw Divergence("the dynamics diverged at line " + std::to_string(lines + 1) +
                                 " (x ran away): the landscape is too steep for a step of " + stepFs +
                                 " fs; use more --substeps or a shorter --timestep");
            }
            const double force = forceSum / p.substeps;
            sink.line({lambda, next, force});
            work += (next - lambda) * force;
            lambda = next;
            ++lines;
        }
    }
    sink.record({lines, lambda, dynamics.x(), p.spring * (lambda - dynamics.x()), work});
    return lines;
}

}  // namespace pullsim
