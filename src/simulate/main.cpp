// pulldist-simulate: writes FR.txt for a model pulling experiment whose PMF is
// known exactly, the exact PMF beside it, and answers for pulldist.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pullingModel.h"

namespace {

const char* const usage =
    "usage: pulldist-simulate [options]\n"
    "Brownian dynamics of a coordinate x in a tilted double well, pulled by a harmonic\n"
    "spring whose centre lambda moves at constant speed from --from to --to and back.\n"
    "Writes FR.txt (group 1 at +lambda/2, group 2 at -lambda/2, forces +-k(lambda - x)),\n"
    "exactPMF.txt (the PMF of lambda by quadrature) and answers.txt for pulldist.\n"
    "\n"
    "  --from A          start and return point of lambda, Angstrom        (2.5)\n"
    "  --to A            turning point of lambda, Angstrom                 (7.5)\n"
    "  --speed V         pulling speed, Angstrom/ns                        (20)\n"
    "  --cycles N        there-and-back sweeps                             (4)\n"
    "  --spring K        spring constant, kcal/mol/Angstrom^2              (20)\n"
    "  --timestep T      time step, fs                                     (10)\n"
    "  --diffusion D     diffusion coefficient of x, Angstrom^2/ps         (1)\n"
    "  --temperature T   temperature, K                                    (300)\n"
    "  --barrier E       barrier height of the double well, kcal/mol       (2)\n"
    "  --center C        barrier position, Angstrom                        (5)\n"
    "  --half-width W    distance of each well from the barrier, Angstrom  (1.5)\n"
    "  --tilt S          tilt of the potential, kcal/mol/Angstrom          (0.3)\n"
    "  --bins N          position bins written into answers.txt            (25)\n"
    "  --seed S          random seed                                       (1)\n"
    "  --dir PATH        folder to write into                              (.)\n";

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "pulldist-simulate: %s\n%s", message.c_str(), usage);
    std::exit(2);
}

double number(const char* option, const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) {
        fail(std::string("the value \"") + text + "\" of " + option + " is not a finite number");
    }
    return v;
}

std::FILE* create(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) fail("cannot create " + path + ": " + std::strerror(errno));
    return f;
}

void finish(std::FILE* f, const std::string& path) {
    if (std::ferror(f) != 0 || std::fclose(f) != 0) fail("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    pullsim::Potential u;
    pullsim::Pulling p;
    int bins = 25;
    std::string dir = ".";
    // The options that set a real parameter of the model.
    const struct {
        const char* name;
        double* field;
    } reals[] = {{"--from", &p.from},
                 {"--to", &p.to},
                 {"--speed", &p.speed},
                 {"--spring", &p.spring},
                 {"--timestep", &p.timeStepFs},
                 {"--diffusion", &p.diffusion},
                 {"--temperature", &p.temperature},
                 {"--barrier", &u.barrier},
                 {"--center", &u.center},
                 {"--half-width", &u.halfWidth},
                 {"--tilt", &u.tilt}};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (i + 1 >= argc) fail("the option " + option + " needs a value");
        const char* value = argv[++i];
        bool known = false;
        for (const auto& real : reals) {
            if (option == real.name) {
                *real.field = number(real.name, value);
                known = true;
            }
        }
        if (known) continue;
        if (option == "--cycles") {
            p.cycles = static_cast<int>(number("--cycles", value));
        } else if (option == "--bins") {
            bins = static_cast<int>(number("--bins", value));
        } else if (option == "--seed") {
            p.seed = static_cast<std::uint64_t>(number("--seed", value));
        } else if (option == "--dir") {
            dir = value;
        } else {
            fail("unknown option " + option);
        }
    }
    if (!(p.to > p.from)) fail("--to must lie above --from");
    if (!(p.speed > 0 && p.spring > 0 && p.timeStepFs > 0 && p.diffusion > 0 && p.temperature > 0 && u.halfWidth > 0)) {
        fail("speed, spring, time step, diffusion, temperature and half-width must be above 0");
    }
    if (p.cycles < 1 || bins < 1) fail("--cycles and --bins must be at least 1");

    const double kT = pullsim::boltzmannKcalPerMolK * p.temperature;
    const double dtPs = p.timeStepFs * 1e-3;
    const double stepLambda = p.speed * 1e-6 * p.timeStepFs;  // Å per step
    const double mobility = p.diffusion * dtPs / kT;          // Å per (kcal/mol/Å)
    const double noise = std::sqrt(2 * p.diffusion * dtPs);   // Å

    const std::string frPath = dir + "/FR.txt";
    std::FILE* fr = create(frPath);
    pullsim::Gaussian gauss(p.seed);
    double lambda = p.from;
    double x = p.from;
    long long steps = 0;
    for (int sweep = 0; sweep < 2 * p.cycles; ++sweep) {
        const double target = sweep % 2 == 0 ? p.to : p.from;
        const double direction = sweep % 2 == 0 ? 1.0 : -1.0;
        while (direction * (target - lambda) > 1e-12) {
            const double next =
                direction > 0 ? std::min(target, lambda + stepLambda) : std::max(target, lambda - stepLambda);
            // External work of the step: the spring force on the pulling point times its displacement.
            const double springForce = p.spring * (lambda - x);
            std::fprintf(fr, "%.6f %.6f %.6f %.6f %.6f %.6f\n", lambda / 2, next / 2, springForce, -lambda / 2,
                         -next / 2, -springForce);
            const double totalForce = u.force(x) + p.spring * (lambda - x);
            x += mobility * totalForce + noise * gauss.next();
            lambda = next;
            ++steps;
        }
    }
    finish(fr, frPath);

    const std::string pmfPath = dir + "/exactPMF.txt";
    std::FILE* pmf = create(pmfPath);
    std::fprintf(pmf, "# Exact PMF of the pulling coordinate lambda at %.6g K (kT = %.6g kcal/mol),\n", p.temperature,
                 kT);
    std::fprintf(pmf, "# relative to lambda = %.6g; U(x) = %.6g ((x - %.6g)^2 / %.6g^2 - 1)^2 + %.6g (x - %.6g),\n",
                 p.from, u.barrier, u.center, u.halfWidth, u.tilt, u.center);
    std::fprintf(pmf, "# spring %.6g kcal/mol/A^2.\n# lambda_A  PMF_kcal_per_mol  U_kcal_per_mol\n", p.spring);
    const double g0 = pullsim::exactPmf(u, p, p.from);
    const int points = 1000;
    for (int i = 0; i <= points; ++i) {
        const double l = p.from + (p.to - p.from) * i / points;
        std::fprintf(pmf, "%.6f %.9f %.9f\n", l, pullsim::exactPmf(u, p, l) - g0, u.energy(l) - u.energy(p.from));
    }
    finish(pmf, pmfPath);

    const std::string answersPath = dir + "/answers.txt";
    std::FILE* answers = create(answersPath);
    std::fprintf(answers, "%.6g\n%.6g\n%d\n%.6g\n50\n20\n3\n0.05\n", p.from, p.to, bins, p.timeStepFs);
    finish(answers, answersPath);

    std::printf("pulldist-simulate: %lld steps written to %s, exact PMF to %s, answers to %s\n", steps, frPath.c_str(),
                pmfPath.c_str(), answersPath.c_str());
    return 0;
}
