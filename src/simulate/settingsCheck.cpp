#include "settingsCheck.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messageText.h"
#include "common/usageError.h"
#include "pulledDynamics.h"
#include "pullingRun.h"
#include "runFiles.h"

namespace pullsim {

namespace {

// Positions are written as lambda/2 with at most six decimals, so a step of
// lambda shorter than two millionths of an Angstrom can be written with zero
// length; it is the shortest step taken, so that lambda moves in every step
// at any position allowed.
constexpr double shortestLambdaStep = 2e-6;  // Å
constexpr double farthestPosition = 1e6;     // Å
constexpr double mostLines = 1e10;           // some 600 GB of FR.txt
constexpr double mostBrownianSteps = 1e11;

std::string shortReal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

void requireAbove(const char* option, double v, double least) {
    if (!(v > least))
        throw pulldist::UsageError(std::string(option) + " must be above " + shortReal(least) + ", not " +
                                   shortReal(v));
}

void requireWithinReach(const char* option, double v) {
    if (std::fabs(v) > farthestPosition) {
        throw pulldist::UsageError(std::string(option) + " must lie within " + shortReal(farthestPosition) +
                                   " Angstrom of 0, not " + shortReal(v));
    }
}

// Lambda moves by at least the shortest step per line, out and back.
void checkLambdaStep(const Pulling& p, bool outwards) {
    const double step = lambdaStep(p, outwards);
    if (step >= shortestLambdaStep) return;
    const std::string speed =
        std::string(outwards ? "--speed " : "--reverse-speed ") + shortReal(sweepSpeed(p, outwards));
    const std::string moves = speed + " and --timestep " + shortReal(p.timeStepFs) + " move lambda by " +
                              shortReal(step) + " Angstrom per line; ";
    if (p.positionDigits == mostPositionDigits) {
        throw pulldist::UsageError(moves + "FR.txt writes positions to 6 decimals, so a step below " +
                                   shortReal(shortestLambdaStep) + " Angstrom would be written with zero length");
    }
    throw pulldist::UsageError(moves + "lambda moves by at least " + shortReal(shortestLambdaStep) +
                               " Angstrom per line (with --position-digits " + std::to_string(p.positionDigits) +
                               ", lines shorter than " + shortReal(2 * std::pow(10.0, -p.positionDigits)) +
                               " Angstrom are written with zero length already)");
}

void checkPulling(const Settings& s) {
    const Pulling& p = s.pulling;
    requireWithinReach("--from", p.from);
    requireWithinReach("--to", p.to);
    if (!(p.to > p.from)) throw pulldist::UsageError("--to must lie above --from");
    requireAbove("--speed", p.speed, 0);
    if (p.reverseSpeed != 0) requireAbove("--reverse-speed", p.reverseSpeed, 0);
    requireAbove("--spring", p.spring, 0);
    requireAbove("--timestep", p.timeStepFs, 0);
    requireAbove("--diffusion", p.diffusion, 0);
    requireAbove("--temperature", p.temperature, 0);
    requireAbove("--half-width", s.potential.halfWidth, 0);
    if (!(s.potential.barrier >= 0)) {
        throw pulldist::UsageError("--barrier must be 0 or above (a negative barrier has no bound state), not " +
                                   shortReal(s.potential.barrier));
    }
    checkLambdaStep(p, true);
    if (!p.oneWay) checkLambdaStep(p, false);
    const double lines = lineCount(p);
    if (!(lines <= mostLines)) {
        throw pulldist::UsageError("--cycles, --from, --to, --speed and --timestep ask for " + shortReal(lines) +
                                   " lines of FR.txt, more than the " + shortReal(mostLines) + " this program writes");
    }
    if (!(lines * p.substeps <= mostBrownianSteps)) {
        throw pulldist::UsageError("--substeps " + std::to_string(p.substeps) + " asks for " +
                                   shortReal(lines * p.substeps) + " Brownian steps, more than the " +
                                   shortReal(mostBrownianSteps) + " this program takes");
    }
    const double tau = stiffestRelaxationTimeFs(s.potential, p);
    const double h = p.timeStepFs / p.substeps;
    // Underdamped steps have a bound of their own (checkDynamics).
    if (p.collisionFrequency == 0 && !(h < tau)) {
        const double fewest = std::floor(p.timeStepFs / tau) + 1;
        throw pulldist::UsageError(
            "--timestep " + shortReal(p.timeStepFs) + " with --substeps " + std::to_string(p.substeps) +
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
        throw pulldist::UsageError(
            "--hidden-coordinate 0 is the limit of a hidden coordinate that relaxes at once (TAU -> 0: "
            "y follows c x without delay and adds no friction and no memory), which is the run without "
            "one; give TAU above 0 ps, or leave --hidden-coordinate out");
    }
    if (given.count("--inertia") && p.collisionFrequency == 0) {
        throw pulldist::UsageError(
            "--inertia 0 is the limit without collisions (NU -> 0: x moves with its mass and no "
            "friction, keeping its energy), the opposite of the overdamped dynamics without --inertia; "
            "give NU above 0 collisions per ps, or leave --inertia out for overdamped dynamics");
    }
    std::vector<std::string> tie;
    for (const char* option : {"--hidden-spring", "--hidden-coupling", "--hidden-from", "--hidden-start"}) {
        if (given.count(option)) tie.push_back(option);
    }
    if (!tie.empty() && !(y.relaxationPs > 0)) {
        throw pulldist::UsageError(pulldist::listOf(tie) + (tie.size() == 1 ? " describes" : " describe") +
                                   " a hidden coordinate: give --hidden-coordinate TAU too");
    }
    if (given.count("--hidden-from")) requireWithinReach("--hidden-from", y.from);
    if (given.count("--hidden-start")) requireWithinReach("--hidden-start", y.startShift);
    const double h = p.timeStepFs / p.substeps;
    if (y.relaxationPs != 0) {
        requireAbove("--hidden-coordinate", y.relaxationPs, 0);
        requireAbove("--hidden-spring", y.spring, 0);
        if (y.coupling == 0)
            throw pulldist::UsageError("--hidden-coupling 0 ties nothing to x: give a coupling other than 0");
        if (!(h < 1e3 * y.relaxationPs / 10)) {
            throw pulldist::UsageError("--hidden-coordinate " + shortReal(y.relaxationPs) +
                                       " ps relaxes within ten steps of " + shortReal(h) +
                                       " fs: a first-order step of y needs to be shorter; use more --substeps "
                                       "or a slower hidden coordinate");
        }
    }
    if (p.collisionFrequency != 0) {
        requireAbove("--inertia", p.collisionFrequency, 0);
        const double shortest = 1e3 / stiffestFrequencyPerPs(s.potential, p) / 2;  // fs
        if (!(h < shortest)) {
            const double fewest = std::floor(p.timeStepFs / shortest) + 1;
            throw pulldist::UsageError(
                "--timestep " + shortReal(p.timeStepFs) + " with --substeps " + std::to_string(p.substeps) +
                " gives Langevin steps of " + shortReal(h) + " fs, not below 1/(2 omega) = " + shortReal(shortest) +
                " fs, omega the frequency of x with the mass kT/(D --inertia) in the spring, the "
                "steepest part of the landscape and the tie of a hidden coordinate; use --substeps " +
                shortReal(fewest) + " or more");
        }
    }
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
            if (a == b) throw pulldist::UsageError(std::string("--format ") + formatName(a) + " is given twice");
            throw pulldist::UsageError(
                std::string("--format ") + formatName(a) + " and --format " + formatName(b) + " both write " +
                filesOf(a, s.pulling) +
                ", so one would replace the other: give one of them here, and the other in a run "
                "with another --dir");
        }
    }
}

}  // namespace

void checkSettings(const Settings& s, const std::set<std::string>& given) {
    const Pulling& p = s.pulling;
    // An explicit 0 is refused by its rule, not taken for "as --speed".
    if (given.count("--reverse-speed") && p.reverseSpeed == 0) requireAbove("--reverse-speed", 0, 0);
    if (given.count("--reverse-speed") && p.oneWay) {
        throw pulldist::UsageError("--reverse-speed does not go with --one-way: one-way pulls never come back");
    }
    checkPulling(s);
    checkDynamics(s, given);
    if (p.oneWay && !s.formats.empty()) {
        throw pulldist::UsageError(
            "--format does not go with --one-way: an MD engine writes every pull of a one-way "
            "run as a run of its own, which this program does not write; FR.txt holds them "
            "all");
    }
    for (EngineFormat f : s.formats) {
        // Every sweep's files stay open until all are put in place together.
        if ((f == EngineFormat::gromacs || f == EngineFormat::gromacsReference) && p.cycles > 150) {
            throw pulldist::UsageError("--format gromacs writes three files per sweep; at most 150 --cycles, not " +
                                       std::to_string(p.cycles));
        }
    }
    checkFormatsApart(s);
}

}  // namespace pullsim
