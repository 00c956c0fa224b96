#include "simulatorOptions.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "pulledDynamics.h"
#include "pullingRun.h"

namespace pullsim {

const char* const usage =
    "usage: pulldist-simulate [options]\n"
    "Brownian dynamics of a coordinate x in a tilted double well, pulled by a harmonic\n"
    "spring whose centre lambda moves at constant speed from --from to --to and back\n"
    "(with --one-way: from --from to --to, pull after pull).\n"
    "Writes FR.txt (group 1 at +lambda/2, group 2 at -lambda/2, forces +-k(lambda - x)),\n"
    "exactPMF.txt (the PMF of lambda by quadrature) and answers.txt for pulldist.\n"
    "\n"
    "  --help, -h        this text\n"
    "  --from A          start and return point of lambda, Angstrom        (2.5)\n"
    "  --to A            turning point of lambda, Angstrom                 (7.5)\n"
    "  --speed V         pulling speed, Angstrom/ns                        (20)\n"
    "  --reverse-speed V speed of the sweeps back to --from, Angstrom/ns\n"
    "                    (--speed); not with --one-way\n"
    "  --cycles N        there-and-back sweeps, or pulls with --one-way    (4)\n"
    "  --one-way         independent pulls from --from to --to, each from x drawn\n"
    "                    from its equilibrium in the spring at --from, never back\n"
    "  --spring K        spring constant, kcal/mol/Angstrom^2              (20)\n"
    "  --timestep T      time between two lines of FR.txt, fs              (10)\n"
    "  --substeps N      Brownian steps of T/N fs per line                 (1)\n"
    "  --position-digits N\n"
    "                    decimals of the positions in FR.txt, 0 to 6; with\n"
    "                    fewer, lines of zero length appear                (6)\n"
    "  --diffusion D     diffusion coefficient of x, Angstrom^2/ps         (1)\n"
    "  --temperature T   temperature, K                                    (300)\n"
    "  --barrier E       barrier height of the double well, kcal/mol       (2)\n"
    "  --center C        barrier position, Angstrom                        (5)\n"
    "  --half-width W    distance of each well from the barrier, Angstrom  (1.5)\n"
    "  --tilt S          tilt of the potential, kcal/mol/Angstrom          (0.3)\n"
    "  --bins N          position bins written into answers.txt            (25)\n"
    "  --seed S          random seed, 0 to 18446744073709551615            (1)\n"
    "  --format F        also write the run as an MD engine does: gromacs (a run\n"
    "                    per sweep: sweepNN.pullx.xvg, .pullf.xvg, .mdp, without\n"
    "                    the reference column), gromacs-ref (with it), plumed\n"
    "                    (COLVAR), plumed-work (COLVAR without _kappa), colvars\n"
    "                    (colvars.traj), amber (nfe-smd.txt) or columns\n"
    "                    (columns.dat); may be given more than once\n"
    "  --dir PATH        folder to write into, made if missing             (.)\n"
    "  --hidden-coordinate TAU\n"
    "                    add a slow coordinate y tied to x by kappa/2 (y - c x)^2\n"
    "                    and relaxing over TAU ps; it leaves the PMF as it is and\n"
    "                    adds a friction of about c^2 kappa TAU           (none)\n"
    "  --hidden-spring K kappa of the hidden coordinate, kcal/mol/A^2     (1)\n"
    "  --hidden-coupling C\n"
    "                    c of the hidden coordinate                        (1)\n"
    "  --hidden-from X   the tie follows x only beyond X, Angstrom: kappa/2\n"
    "                    (y - c max(x, X))^2, memory that switches on at X;\n"
    "                    the PMF stays that of U                  (everywhere)\n"
    "  --hidden-start Y  y starts Y Angstrom off its equilibrium (each pull\n"
    "                    with --one-way) and relaxes over TAU     (0: from it)\n"
    "  --inertia NU      underdamped (Langevin) dynamics of x with NU collisions\n"
    "                    per ps and the mass kT/(D NU)              (overdamped)\n"
    "\n"
    "--barrier 0 gives a flat (--tilt 0) or uniformly tilted landscape, whose PMF is\n"
    "tilt * (lambda - from) and whose friction on lambda is kT/D everywhere.\n"
    "The Brownian step T/N must be below the relaxation time kT/(D (k + U'')) of x,\n"
    "U'' the steepest curvature of the landscape between --from and --to (with a\n"
    "hidden coordinate, k + U'' + kappa c^2); with --inertia, below 1/(2 omega),\n"
    "omega = sqrt((k + U'' + kappa c^2) / m).\n";

namespace {

// Positions are written as lambda/2 with at most six decimals, so a step of
// lambda shorter than two millionths of an Angstrom can be written with zero
// length; it is the shortest step taken, so that lambda moves in every step
// at any position allowed.
constexpr double shortestLambdaStep = 2e-6;  // Å
constexpr int mostPositionDigits = 6;
constexpr double farthestPosition = 1e6;     // Å
constexpr double mostLines = 1e10;           // some 600 GB of FR.txt
constexpr double mostBrownianSteps = 1e11;

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

std::string shortReal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

double realValue(const char* option, const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) {
        throw OptionError(std::string("the value ") + quoted(text) + " of " + option + " is not a finite number");
    }
    return v;
}

// Decimal digits with an optional '+': an integer option never takes a
// fraction, an exponent or a sign that would have to be cut away.
std::uint64_t wholeValue(const char* option, const char* text, std::uint64_t least, std::uint64_t most) {
    const char* digit = text + (*text == '+' ? 1 : 0);
    std::uint64_t v = 0;
    bool fits = *digit != '\0';
    for (; *digit != '\0' && fits; ++digit) {
        if (*digit < '0' || *digit > '9') {
            fits = false;
        } else {
            const unsigned d = static_cast<unsigned>(*digit - '0');
            fits = v <= (UINT64_MAX - d) / 10;
            v = v * 10 + d;
        }
    }
    if (!fits || v < least || v > most) {
        throw OptionError(std::string("the value ") + quoted(text) + " of " + option + " is not a whole number from " +
                          std::to_string(least) + " to " + std::to_string(most));
    }
    return v;
}

void requireAbove(const char* option, double v, double least) {
    if (!(v > least))
        throw OptionError(std::string(option) + " must be above " + shortReal(least) + ", not " + shortReal(v));
}

// Lambda moves by at least the shortest step per line, out and back.
void checkLambdaStep(const Pulling& p, bool outwards) {
    const double step = lambdaStep(p, outwards);
    if (step >= shortestLambdaStep) return;
    const std::string speed = std::string(outwards ? "--speed " : "--reverse-speed ") + shortReal(sweepSpeed(p, outwards));
    const std::string moves = speed + " and --timestep " + shortReal(p.timeStepFs) + " move lambda by " +
                              shortReal(step) + " Angstrom per line; ";
    if (p.positionDigits == mostPositionDigits) {
        throw OptionError(moves + "FR.txt writes positions to 6 decimals, so a step below " +
                          shortReal(shortestLambdaStep) + " Angstrom would be written with zero length");
    }
    throw OptionError(moves + "lambda moves by at least " + shortReal(shortestLambdaStep) +
                      " Angstrom per line (with --position-digits " + std::to_string(p.positionDigits) +
                      ", lines shorter than " + shortReal(2 * std::pow(10.0, -p.positionDigits)) +
                      " Angstrom are written with zero length already)");
}

void checkPulling(const Settings& s) {
    const Pulling& p = s.pulling;
    for (const auto& [option, v] : {std::pair{"--from", p.from}, std::pair{"--to", p.to}}) {
        if (std::fabs(v) > farthestPosition) {
            throw OptionError(std::string(option) + " must lie within " + shortReal(farthestPosition) +
                              " Angstrom of 0, not " + shortReal(v));
        }
    }
    if (!(p.to > p.from)) throw OptionError("--to must lie above --from");
    requireAbove("--speed", p.speed, 0);
    if (p.reverseSpeed != 0) requireAbove("--reverse-speed", p.reverseSpeed, 0);
    requireAbove("--spring", p.spring, 0);
    requireAbove("--timestep", p.timeStepFs, 0);
    requireAbove("--diffusion", p.diffusion, 0);
    requireAbove("--temperature", p.temperature, 0);
    requireAbove("--half-width", s.potential.halfWidth, 0);
    if (!(s.potential.barrier >= 0)) {
        throw OptionError("--barrier must be 0 or above (a negative barrier has no bound state), not " +
                          shortReal(s.potential.barrier));
    }
    checkLambdaStep(p, true);
    if (!p.oneWay) checkLambdaStep(p, false);
    const double lines = lineCount(p);
    if (!(lines <= mostLines)) {
        throw OptionError("--cycles, --from, --to, --speed and --timestep ask for " + shortReal(lines) +
                          " lines of FR.txt, more than the " + shortReal(mostLines) + " this program writes");
    }
    if (!(lines * p.substeps <= mostBrownianSteps)) {
        throw OptionError("--substeps " + std::to_string(p.substeps) + " asks for " + shortReal(lines * p.substeps) +
                          " Brownian steps, more than the " + shortReal(mostBrownianSteps) + " this program takes");
    }
    const double tau = stiffestRelaxationTimeFs(s.potential, p);
    const double h = p.timeStepFs / p.substeps;
    // Underdamped steps have a bound of their own (checkDynamics).
    if (p.collisionFrequency == 0 && !(h < tau)) {
        const double fewest = std::floor(p.timeStepFs / tau) + 1;
        throw OptionError("--timestep " + shortReal(p.timeStepFs) + " with --substeps " + std::to_string(p.substeps) +
                          " gives Brownian steps of " + shortReal(h) +
                          " fs, not below the relaxation time kT/(D (k + U'' + kappa c^2)) = " + shortReal(tau) +
                          " fs of x in the spring, the steepest part of the landscape and the tie of a hidden "
                          "coordinate (from --diffusion, --spring, --temperature, the potential and --hidden-*): a "
                          "first-order step that long is wrong or unstable; use "
                          "--substeps " +
                          shortReal(fewest) + " or more");
    }
}

// The hidden coordinate and the inertia: values that make sense, and steps
// short enough for their dynamics.
void checkDynamics(const Settings& s, const std::set<std::string>& given) {
    const Pulling& p = s.pulling;
    const HiddenCoordinate& y = p.hidden;
    // 0 is a limit of each option, not the run without it.
    if (given.count("--hidden-coordinate") && y.relaxationPs == 0) {
        throw OptionError("--hidden-coordinate 0 is the limit of a hidden coordinate that relaxes at once (TAU -> 0: "
                          "y follows c x without delay and adds no friction and no memory), which is the run without "
                          "one; give TAU above 0 ps, or leave --hidden-coordinate out");
    }
    if (given.count("--inertia") && p.collisionFrequency == 0) {
        throw OptionError("--inertia 0 is the limit without collisions (NU -> 0: x moves with its mass and no "
                          "friction, keeping its energy), the opposite of the overdamped dynamics without --inertia; "
                          "give NU above 0 collisions per ps, or leave --inertia out for overdamped dynamics");
    }
    std::vector<std::string> tie;
    for (const char* option : {"--hidden-spring", "--hidden-coupling", "--hidden-from", "--hidden-start"}) {
        if (given.count(option)) tie.push_back(option);
    }
    if (!tie.empty() && !(y.relaxationPs > 0)) {
        std::string options = tie[0];
        for (std::size_t i = 1; i < tie.size(); ++i) options += (i + 1 == tie.size() ? " and " : ", ") + tie[i];
        throw OptionError(options + (tie.size() == 1 ? " describes" : " describe") +
                          " a hidden coordinate: give --hidden-coordinate TAU too");
    }
    for (const auto& [option, v] : {std::pair{"--hidden-from", y.from}, std::pair{"--hidden-start", y.startShift}}) {
        if (given.count(option) && std::fabs(v) > farthestPosition) {
            throw OptionError(std::string(option) + " must lie within " + shortReal(farthestPosition) +
                              " Angstrom of 0, not " + shortReal(v));
        }
    }
    const double h = p.timeStepFs / p.substeps;
    if (y.relaxationPs != 0) {
        requireAbove("--hidden-coordinate", y.relaxationPs, 0);
        requireAbove("--hidden-spring", y.spring, 0);
        if (y.coupling == 0) throw OptionError("--hidden-coupling 0 ties nothing to x: give a coupling other than 0");
        if (!(h < 1e3 * y.relaxationPs / 10)) {
            throw OptionError("--hidden-coordinate " + shortReal(y.relaxationPs) + " ps relaxes within ten steps of " +
                              shortReal(h) + " fs: a first-order step of y needs to be shorter; use more --substeps "
                              "or a slower hidden coordinate");
        }
    }
    if (p.collisionFrequency != 0) {
        requireAbove("--inertia", p.collisionFrequency, 0);
        const double shortest = 1e3 / stiffestFrequencyPerPs(s.potential, p) / 2;  // fs
        if (!(h < shortest)) {
            const double fewest = std::floor(p.timeStepFs / shortest) + 1;
            throw OptionError("--timestep " + shortReal(p.timeStepFs) + " with --substeps " +
                              std::to_string(p.substeps) + " gives Langevin steps of " + shortReal(h) +
                              " fs, not below 1/(2 omega) = " + shortReal(shortest) +
                              " fs, omega the frequency of x with the mass kT/(D --inertia) in the spring, the "
                              "steepest part of the landscape and the tie of a hidden coordinate; use --substeps " +
                              shortReal(fewest) + " or more");
        }
    }
}

const EngineFormat allFormats[] = {EngineFormat::gromacs, EngineFormat::gromacsReference, EngineFormat::plumed,
                                   EngineFormat::plumedWork, EngineFormat::colvars, EngineFormat::amber,
                                   EngineFormat::columns};

EngineFormat formatValue(const char* text) {
    for (EngineFormat f : allFormats) {
        if (std::strcmp(text, formatName(f)) == 0) return f;
    }
    throw OptionError(std::string("the value ") + quoted(text) +
                      " of --format is none of gromacs, gromacs-ref, plumed, plumed-work, colvars, amber, columns");
}

// What a format's files are called, for a message.
std::string filesOf(EngineFormat f, const Pulling& p) {
    const std::vector<std::string> names = formatFileNames(f, p);
    if (names.size() == 1) return names[0];
    return "the sweepNN.mdp, .pullx.xvg and .pullf.xvg of every sweep";
}

// Two formats that write files of one name would leave only one of them.
void checkFormatsApart(const Settings& s) {
    for (std::size_t i = 0; i < s.formats.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const EngineFormat a = s.formats[j], b = s.formats[i];
            if (formatFileNames(a, s.pulling)[0] != formatFileNames(b, s.pulling)[0]) continue;
            if (a == b) throw OptionError(std::string("--format ") + formatName(a) + " is given twice");
            throw OptionError(std::string("--format ") + formatName(a) + " and --format " + formatName(b) +
                              " both write " + filesOf(a, s.pulling) +
                              ", so one would replace the other: give one of them here, and the other in a run "
                              "with another --dir");
        }
    }
}

}  // namespace

Settings parseOptions(int argc, const char* const* argv) {
    Settings s;
    Pulling& p = s.pulling;
    Potential& u = s.potential;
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
                 {"--tilt", &u.tilt},
                 {"--hidden-coordinate", &p.hidden.relaxationPs},
                 {"--hidden-spring", &p.hidden.spring},
                 {"--hidden-coupling", &p.hidden.coupling},
                 {"--hidden-from", &p.hidden.from},
                 {"--hidden-start", &p.hidden.startShift},
                 {"--reverse-speed", &p.reverseSpeed},
                 {"--inertia", &p.collisionFrequency}};
    std::set<std::string> given;
    constexpr std::uint64_t intMax = 2147483647;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            s.help = true;
            return s;
        }
        if (option == "--one-way") {
            p.oneWay = true;
            continue;
        }
        if (i + 1 >= argc) throw OptionError("the option " + option + " needs a value");
        given.insert(option);
        const char* value = argv[++i];
        bool known = false;
        for (const auto& real : reals) {
            if (option == real.name) {
                *real.field = realValue(real.name, value);
                known = true;
            }
        }
        if (known) continue;
        if (option == "--cycles") {
            p.cycles = static_cast<int>(wholeValue("--cycles", value, 1, intMax));
        } else if (option == "--substeps") {
            p.substeps = static_cast<int>(wholeValue("--substeps", value, 1, intMax));
        } else if (option == "--position-digits") {
            p.positionDigits = static_cast<int>(wholeValue("--position-digits", value, 0, mostPositionDigits));
        } else if (option == "--bins") {
            s.bins = static_cast<int>(wholeValue("--bins", value, 1, intMax));
        } else if (option == "--seed") {
            p.seed = wholeValue("--seed", value, 0, UINT64_MAX);
        } else if (option == "--format") {
            s.formats.push_back(formatValue(value));
        } else if (option == "--dir") {
            s.dir = value;
        } else {
            throw OptionError("unknown option " + option);
        }
    }
    // An explicit 0 is refused by its rule, not taken for "as --speed".
    if (given.count("--reverse-speed") && p.reverseSpeed == 0) requireAbove("--reverse-speed", 0, 0);
    if (given.count("--reverse-speed") && p.oneWay) {
        throw OptionError("--reverse-speed does not go with --one-way: one-way pulls never come back");
    }
    checkPulling(s);
    checkDynamics(s, given);
    if (p.oneWay && !s.formats.empty()) {
        throw OptionError("--format does not go with --one-way: an MD engine writes every pull of a one-way run as a "
                          "run of its own, which this program does not write; FR.txt holds them all");
    }
    for (EngineFormat f : s.formats) {
        // Every sweep's files stay open until all are put in place together.
        if ((f == EngineFormat::gromacs || f == EngineFormat::gromacsReference) && p.cycles > 150) {
            throw OptionError("--format gromacs writes three files per sweep; at most 150 --cycles, not " +
                              std::to_string(p.cycles));
        }
    }
    checkFormatsApart(s);
    return s;
}

}  // namespace pullsim
