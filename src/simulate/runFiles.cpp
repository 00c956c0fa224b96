#include "runFiles.h"

namespace pullsim {

void FrWriter::line(const Line& l) {
    std::fprintf(out_, "%.*f %.*f %.6f %.*f %.*f %.6f\n", digits_, l.lambdaBefore / 2, digits_, l.lambdaAfter / 2,
                 l.force, digits_, -l.lambdaBefore / 2, digits_, -l.lambdaAfter / 2, -l.force);
}

void writeExactPmf(std::FILE* out, const Potential& u, const Pulling& p) {
    const double kT = boltzmannKcalPerMolK * p.temperature;
    std::fprintf(out, "# Exact PMF of the pulling coordinate lambda at %.6g K (kT = %.6g kcal/mol),\n", p.temperature,
                 kT);
    std::fprintf(out, "# relative to lambda = %.6g; U(x) = %.6g ((x - %.6g)^2 / %.6g^2 - 1)^2 + %.6g (x - %.6g),\n",
                 p.from, u.barrier, u.center, u.halfWidth, u.tilt, u.center);
    std::fprintf(out, "# spring %.6g kcal/mol/A^2.\n# lambda_A  PMF_kcal_per_mol  U_kcal_per_mol\n", p.spring);
    const double g0 = exactPmf(u, p, p.from);
    const int points = 1000;
    for (int i = 0; i <= points; ++i) {
        const double l = p.from + (p.to - p.from) * i / points;
        std::fprintf(out, "%.6f %.9f %.9f\n", l, exactPmf(u, p, l) - g0, u.energy(l) - u.energy(p.from));
    }
}

void writeAnswers(std::FILE* out, const Pulling& p, int bins) {
    std::fprintf(out, "%.6g\n%.6g\n%d\n%.6g\n50\n20\n3\n0\n", p.from, p.to, bins, p.timeStepFs);
}

}  // namespace pullsim
