// A model pulling experiment with a known answer: Brownian dynamics of one
// coordinate x in a tilted double well, coupled by a stiff harmonic spring to
// a pulling point lambda that moves back and forth at constant speed.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace pullsim {

constexpr double boltzmannKcalPerMolK = 0.0019872041;

struct Potential {
    double barrier = 2.0;    // kcal/mol, height of the barrier between the wells
    double center = 5.0;     // Å, position of the barrier
    double halfWidth = 1.5;  // Å, distance of each well from the barrier
    double tilt = 0.3;       // kcal/mol/Å, linear tilt

    // U(x) = barrier ((x - c)^2 / w^2 - 1)^2 + tilt (x - c), in kcal/mol.
    double energy(double x) const;
    // -dU/dx, in kcal/mol/Å.
    double force(double x) const;
    // d2U/dx2, in kcal/mol/Å^2.
    double curvature(double x) const;
};

// A slow degree of freedom y tied to x by kappa/2 (y - c s(x))^2 and
// relaxing in it over tau (overdamped, with D_y = kT / (kappa tau)), as a
// side chain or the water around a group would. s(x) = max(x, from): y
// follows x only beyond `from` (everywhere by default), so that the memory
// switches on along the range. Integrated over y the tie gives
// sqrt(2 pi kT / kappa) at every x, since only the centre of y's well moves
// with x and never its width: the PMF of x is U alone, and that of lambda
// is unchanged. (A tie whose stiffness changed with x would add
// -kT ln sqrt(2 pi kT / kappa(x)) to the PMF of x.) Dragged along with
// c s(x), y adds a friction of about c^2 kappa tau to that of x where
// s'(x) = 1 and keeps a memory of tau from one bin to the next.
struct HiddenCoordinate {
    double relaxationPs = 0;  // tau; 0: no hidden coordinate
    double spring = 1.0;      // kappa, kcal/mol/Å^2
    double coupling = 1.0;    // c
    // Where the tie starts to follow x, Å; -infinity: everywhere.
    double from = -std::numeric_limits<double>::infinity();
    // y starts from its equilibrium at the first x shifted by this, Å (at
    // the start of every pull of a one-way run); 0: from its equilibrium.
    double startShift = 0;

    // The centre of y's well over c: s(x) = max(x, from), and s'(x).
    double follows(double x) const { return x > from ? x : from; }
    double slope(double x) const { return x > from ? 1.0 : 0.0; }
};

struct Pulling {
    double from = 2.5;           // Å, where lambda starts and returns to
    double to = 7.5;             // Å, where lambda turns back
    double speed = 20.0;         // Å/ns
    double reverseSpeed = 0;     // Å/ns of the sweeps back to `from`; 0: `speed`
    int cycles = 4;              // there-and-back sweeps, or with oneWay the pulls
    double spring = 20.0;        // kcal/mol/Å^2
    double timeStepFs = 10.0;    // fs, time between two lines of FR.txt
    int substeps = 1;            // Brownian steps per line, each of timeStepFs / substeps
    int positionDigits = 6;      // decimals of the positions in FR.txt
    double diffusion = 1.0;      // Å^2/ps
    double temperature = 300.0;  // K
    std::uint64_t seed = 1;
    // Independent pulls from `from` to `to`, each starting from x drawn from
    // its equilibrium at `from`, instead of sweeps there and back.
    bool oneWay = false;
    HiddenCoordinate hidden;
    // Collisions per ps of an underdamped x (Langevin dynamics with the mass
    // kT / (D collisionFrequency), so that D stays the long-time diffusion
    // coefficient); 0: overdamped (Brownian) dynamics.
    double collisionFrequency = 0;
};

// The speed of lambda on a sweep out to `to` or back to `from`, Å/ns.
double sweepSpeed(const Pulling& p, bool outwards);

// The free energy of the pulling coordinate: G(lambda) = -kT ln of the
// integral over x of exp(-(U(x) + k/2 (x - lambda)^2) / kT), by the trapezoid
// rule on a grid much finer than the spring's thermal width.
double exactPmf(const Potential& u, const Pulling& p, double lambda);

// Gaussian numbers from a 64-bit generator by the Box-Muller method, spelled
// out here so that a seed gives the same trajectory with every standard library.
class Gaussian {
public:
    explicit Gaussian(std::uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ULL) {}
    double next();
    double uniform();  // in (0, 1), from the same stream

private:
    std::uint64_t nextBits();
    std::uint64_t state_;
    bool haveSpare_ = false;
    double spare_ = 0;
};

}  // namespace pullsim
