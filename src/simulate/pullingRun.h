// The pulling run itself: the Brownian dynamics of x while lambda sweeps back
// and forth (or pulls one way, again and again), handed line by line to
// whatever writes it out.
#pragma once

#include <stdexcept>

#include "pullingModel.h"

namespace pullsim {

// One line of FR.txt: lambda before and after it, and the force on the
// pulling point such that (lambdaAfter - lambdaBefore) * force is the work
// done on it over the line (the sum over the substeps of k (lambda_s - x_s)
// times their share of the displacement).
struct Line {
    double lambdaBefore;
    double lambdaAfter;
    double force;
};

// The state at a line boundary, as an MD engine records it: record i is taken
// before line i, and one more after the last line.
struct Record {
    long long index;  // time = index * time step
    double lambda;    // Å, the centre of the spring
    double x;         // Å, the pulled coordinate
    double force;     // kcal/mol/Å, k (lambda - x), the force on the pulling point
    double work;      // kcal/mol, external work done up to this record
};

class RunSink {
public:
    virtual ~RunSink() = default;
    virtual void line(const Line&) {}
    virtual void record(const Record&) {}
};

// Raised when x runs away (no longer finite, or ten times farther than any
// allowed position): a Brownian step too long for the landscape.
struct Divergence : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The shortest relaxation time of x along the pull, kT / (D (k + U'' +
// kappa c^2)) with the landscape's steepest curvature between --from and
// --to and the tie of a hidden coordinate, in fs: a first-order Brownian step
// must stay below it.
double stiffestRelaxationTimeFs(const Potential& u, const Pulling& p);

// Lambda's displacement per line on a sweep out (or back), in Å.
double lambdaStep(const Pulling& p, bool outwards = true);

// Number of lines the run writes (a real, so that an absurd request can be
// recognised before any integer overflows).
double lineCount(const Pulling& p);

// Runs the model and returns the number of lines.
long long runPulling(const Potential& u, const Pulling& p, RunSink& sink);

}  // namespace pullsim
