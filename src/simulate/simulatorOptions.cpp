#include "simulatorOptions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "runFiles.h"
#include "settingsCheck.h"

namespace pullsim {

namespace {

using pulldist::noWords;
using pulldist::oneWord;
using pulldist::Option;
using pulldist::UsageError;
using Line = SimulatorCommandLine;
using Words = std::vector<std::string>;

const char* const opening =
    "usage: pulldist-simulate [options]\n"
    "Brownian dynamics of a coordinate x in a tilted double well, pulled by a harmonic\n"
    "spring whose centre lambda moves at constant speed from --from to --to and back\n"
    "(with --one-way: from --from to --to, pull after pull).\n"
    "Writes FR.txt (group 1 at +lambda/2, group 2 at -lambda/2, forces +-k(lambda - x)),\n"
    "exactPMF.txt (the PMF of lambda by quadrature) and answers.txt for pulldist.\n"
    "\n";

const char* const closing =
    "\n"
    "--barrier 0 gives a flat (--tilt 0) or uniformly tilted landscape, whose PMF is\n"
    "tilt * (lambda - from) and whose friction on lambda is kT/D everywhere.\n"
    "The Brownian step T/N must be below the relaxation time kT/(D (k + U'')) of x,\n"
    "U'' the steepest curvature of the landscape between --from and --to (with a\n"
    "hidden coordinate, k + U'' + kappa c^2); with --inertia, below 1/(2 omega),\n"
    "omega = sqrt((k + U'' + kappa c^2) / m).\n";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

double realValue(const char* option, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) {
        throw UsageError("the value " + quoted(text) + " of " + option + " is not a finite number");
    }
    return v;
}

// Decimal digits with an optional '+': an integer option never takes a
// fraction, an exponent or a sign that would have to be cut away.
std::uint64_t wholeValue(const char* option, const std::string& text, std::uint64_t least, std::uint64_t most) {
    const char* digit = text.c_str() + (text[0] == '+' ? 1 : 0);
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
        throw UsageError("the value " + quoted(text) + " of " + option + " is not a whole number from " +
                         std::to_string(least) + " to " + std::to_string(most));
    }
    return v;
}

constexpr std::uint64_t intMax = 2147483647;

// The value of a real option, which is then one of the options given.
double real(Line& c, const char* option, const Words& w) {
    c.given.insert(option);
    return realValue(option, w[0]);
}

int whole(Line& c, const char* option, const Words& w, std::uint64_t least, std::uint64_t most) {
    c.given.insert(option);
    return static_cast<int>(wholeValue(option, w[0], least, most));
}

EngineFormat formatValue(const std::string& text) {
    if (const std::optional<EngineFormat> f = formatNamed(text)) return *f;
    throw UsageError("the value " + quoted(text) +
                     " of --format is none of gromacs, gromacs-ref, plumed, plumed-work, colvars, amber, columns");
}

// Every option of pulldist-simulate: what it takes, its rule, and what
// --help and the man page say of it.
const std::vector<Option<Line>>& table() {
    static const std::vector<Option<Line>> options = {
        {{"--help", "-h", "", noWords, "", "this text",
          R"(Print the options with their defaults and the bounds of the steps, and exit
(status 0) without writing anything.)"},
         [](Line& c, const Words&) { c.settings.help = true; }},
        {{"--version", "", "", noWords, "", "the version", "Print the version, and exit (status 0)."},
         [](Line& c, const Words&) { c.settings.version = true; }},
        {{"--from", "", "A", oneWord, "2.5", "start and return point of lambda, Angstrom",
          R"(Start and return point of lambda, \(oA (default 2.5; within 10\(ha6 \(oA of 0).)"},
         [](Line& c, const Words& w) { c.settings.pulling.from = real(c, "--from", w); }},
        {{"--to", "", "A", oneWord, "7.5", "turning point of lambda, Angstrom",
          R"(Turning point of lambda, \(oA, above
.B \-\-from
(default 7.5).)"},
         [](Line& c, const Words& w) { c.settings.pulling.to = real(c, "--to", w); }},
        {{"--speed", "", "V", oneWord, "20", "pulling speed, Angstrom/ns",
          R"(Pulling speed, \(oA/ns, above 0 (default 20).)"},
         [](Line& c, const Words& w) { c.settings.pulling.speed = real(c, "--speed", w); }},
        {{"--reverse-speed", "", "V", oneWord, "--speed",
          "speed of the sweeps back to --from, Angstrom/ns; not with --one-way",
          R"(Speed of the sweeps back to
.BR \-\-from ,
\(oA/ns, above 0 (default: that of
.BR \-\-speed ).
Forward and reverse sweeps at different speeds dissipate differently, so
that half the difference of their works no longer cancels the dissipation;
the PMF of lambda is the same. Not with
.BR \-\-one\-way ;
with
.B \-\-format gromacs
each sweep's .mdp has its own rate.)"},
         [](Line& c, const Words& w) { c.settings.pulling.reverseSpeed = real(c, "--reverse-speed", w); }},
        {{"--cycles", "", "N", oneWord, "4", "there-and-back sweeps, or pulls with --one-way",
          R"(There-and-back sweeps, or with
.B \-\-one\-way
the pulls, a whole number from 1 (default 4).)"},
         [](Line& c, const Words& w) { c.settings.pulling.cycles = whole(c, "--cycles", w, 1, intMax); }},
        {{"--one-way", "", "", noWords, "",
          "independent pulls from --from to --to, each from x drawn from its equilibrium in the spring at --from, "
          "never back",
          R"(Independent pulls of lambda from
.B \-\-from
to
.BR \-\-to ,
never back, each starting afresh at
.B \-\-from
with x drawn from its equilibrium distribution there,
exp(\-(U(x) + k (x \- lambda)\(ha2 / 2) / kT), as Jarzynski's equality needs:
the one-way pulls of most steered simulations, for the one-way estimates of
pulldist. FR.txt holds the pulls one after the other. Not with
.BR \-\-format .)"},
         [](Line& c, const Words&) { c.settings.pulling.oneWay = true; }},
        {{"--spring", "", "K", oneWord, "20", "spring constant, kcal/mol/Angstrom^2",
          R"(Spring constant, kcal/mol/\(oA\(ha2 (default 20).)"},
         [](Line& c, const Words& w) { c.settings.pulling.spring = real(c, "--spring", w); }},
        {{"--timestep", "", "T", oneWord, "10", "time between two lines of FR.txt, fs",
          R"(Time between two lines of FR.txt, fs (default 10).)"},
         [](Line& c, const Words& w) { c.settings.pulling.timeStepFs = real(c, "--timestep", w); }},
        {{"--substeps", "", "N", oneWord, "1", "Brownian steps of T/N fs per line",
          R"(Brownian steps of T/N fs per line (default 1).)"},
         [](Line& c, const Words& w) { c.settings.pulling.substeps = whole(c, "--substeps", w, 1, intMax); }},
        {{"--position-digits", "", "N", oneWord, "6",
          "decimals of the positions in FR.txt, 0 to 6; with fewer, lines of zero length appear",
          R"(Decimals of the four positions of FR.txt (each group at \(+-lambda/2), 0 to
6 (default 6; the forces keep 6). With fewer, lambda is printed on a grid of
2\(mu10\(ha\-N \(oA, and a line that moves lambda by less than that is
written with zero length, as an engine that prints lambda with few digits
writes it; the dynamics, the works done and every other file are those of
the run with 6. The work pulldist sees is then that of the printed
positions.)"},
         [](Line& c, const Words& w) {
             c.settings.pulling.positionDigits = whole(c, "--position-digits", w, 0, mostPositionDigits);
         }},
        {{"--diffusion", "", "D", oneWord, "1", "diffusion coefficient of x, Angstrom^2/ps",
          R"(Diffusion coefficient of x, \(oA\(ha2/ps (default 1).)"},
         [](Line& c, const Words& w) { c.settings.pulling.diffusion = real(c, "--diffusion", w); }},
        {{"--temperature", "", "T", oneWord, "300", "temperature, K", R"(Temperature, K (default 300).)"},
         [](Line& c, const Words& w) { c.settings.pulling.temperature = real(c, "--temperature", w); }},
        {{"--barrier", "", "E", oneWord, "2", "barrier height of the double well, kcal/mol",
          R"(Barrier height of the double well, kcal/mol, 0 or above (default 2).)"},
         [](Line& c, const Words& w) { c.settings.potential.barrier = real(c, "--barrier", w); }},
        {{"--center", "", "C", oneWord, "5", "barrier position, Angstrom",
          R"(Barrier position, \(oA (default 5).)"},
         [](Line& c, const Words& w) { c.settings.potential.center = real(c, "--center", w); }},
        {{"--half-width", "", "W", oneWord, "1.5", "each well's distance from the barrier, Angstrom",
          R"(Distance of each well from the barrier, \(oA, above 0 (default 1.5).)"},
         [](Line& c, const Words& w) { c.settings.potential.halfWidth = real(c, "--half-width", w); }},
        {{"--tilt", "", "S", oneWord, "0.3", "tilt of the potential, kcal/mol/Angstrom",
          R"(Linear tilt, kcal/mol/\(oA (default 0.3).)"},
         [](Line& c, const Words& w) { c.settings.potential.tilt = real(c, "--tilt", w); }},
        {{"--hidden-coordinate", "", "TAU", oneWord, "none",
          "add a slow coordinate y tied to x by kappa/2 (y - c x)^2 and relaxing over TAU ps; it leaves the PMF as "
          "it is and adds a friction of about c^2 kappa TAU",
          R"(Add a slow coordinate y tied to x by kappa/2 (y \- c x)\(ha2 and relaxing in
that tie over TAU ps (overdamped), as a side chain or water would. It leaves
the PMF of lambda as it is (the tie integrates out) and adds about
c\(ha2 kappa TAU to the friction of x; the works of neighbouring bins of one
sweep then err together. TAU above 0: 0 would be the limit of a hidden
coordinate that follows c x at once, which adds no friction and is the run
without one (default: none).)"},
         [](Line& c, const Words& w) {
             c.settings.pulling.hidden.relaxationPs = real(c, "--hidden-coordinate", w);
         }},
        {{"--hidden-spring", "", "K", oneWord, "1", "the tie's kappa, kcal/mol/Angstrom^2",
          R"(kappa of the hidden coordinate, kcal/mol/\(oA\(ha2, above 0 (default 1).)"},
         [](Line& c, const Words& w) { c.settings.pulling.hidden.spring = real(c, "--hidden-spring", w); }},
        {{"--hidden-coupling", "", "C", oneWord, "1", "the tie's c",
          R"(c of the hidden coordinate, not 0 (default 1).)"},
         [](Line& c, const Words& w) { c.settings.pulling.hidden.coupling = real(c, "--hidden-coupling", w); }},
        {{"--hidden-from", "", "X", oneWord, "everywhere",
          "the tie follows x only beyond X, Angstrom: kappa/2 (y - c max(x, X))^2, memory that switches on at X; "
          "the PMF stays that of U",
          R"(The tie follows x only beyond X, \(oA: kappa/2 (y \- c max(x, X))\(ha2, so
that the memory (and the friction of y) switches on where x passes X, for
instance across the barrier. Only the centre of y's well moves with x, never
its width, so the tie integrates out to the same constant at every x and
the PMF stays that of U (default: everywhere). Within 10\(ha6 \(oA of 0;
needs
.BR \-\-hidden\-coordinate .)"},
         [](Line& c, const Words& w) { c.settings.pulling.hidden.from = real(c, "--hidden-from", w); }},
        {{"--hidden-start", "", "Y", oneWord, "0: from it",
          "y starts Y Angstrom off its equilibrium (each pull with --one-way) and relaxes over TAU",
          R"(y starts Y \(oA off its equilibrium: drawn from it at the first x, then
shifted by Y, and relaxing over TAU (with
.B \-\-one\-way
at the start of every pull, against what Jarzynski's equality asks).
A run, or a replica, started out of equilibrium: its first cycles carry the
transient, the PMF it relaxes to is exactPMF.txt's (default 0: from
equilibrium). Within 10\(ha6 \(oA of 0; needs
.BR \-\-hidden\-coordinate .)"},
         [](Line& c, const Words& w) { c.settings.pulling.hidden.startShift = real(c, "--hidden-start", w); }},
        {{"--inertia", "", "NU", oneWord, "overdamped",
          "underdamped (Langevin) dynamics of x with NU collisions per ps and the mass kT/(D NU)",
          R"(Underdamped (Langevin) dynamics of x with NU collisions per ps and the mass
kT/(D NU), so that D stays the long-time diffusion coefficient, by the BAOAB
splitting; the works of neighbouring bins then err in opposite directions.
NU above 0: 0 would be the limit without collisions, x moving with its mass
and no friction, the opposite of the overdamped dynamics that leaving the
option out gives (default: overdamped).)"},
         [](Line& c, const Words& w) { c.settings.pulling.collisionFrequency = real(c, "--inertia", w); }},
        {{"--bins", "", "N", oneWord, "25", "position bins written into answers.txt",
          R"(Position bins written into answers.txt, 1 to 2147483647 (default 25).)"},
         [](Line& c, const Words& w) { c.settings.bins = whole(c, "--bins", w, 1, intMax); }},
        {{"--seed", "", "S", oneWord, "1", "random seed, 0 to 18446744073709551615",
          R"(Random seed, 0 to 18446744073709551615 (default 1).)"},
         [](Line& c, const Words& w) {
             c.given.insert("--seed");
             c.settings.pulling.seed = wholeValue("--seed", w[0], 0, UINT64_MAX);
         }},
        {{"--format", "", "F", oneWord, "",
          "also write the run as an MD engine does: gromacs (a run per sweep: sweepNN.pullx.xvg, .pullf.xvg, .mdp, "
          "without the reference column), gromacs-ref (with it), plumed (COLVAR), plumed-work (COLVAR without "
          "_kappa), colvars (colvars.traj), amber (nfe-smd.txt) or columns (columns.dat); may be given more than "
          "once, for formats whose files have names of their own",
          R"(Also write the run as
.BR gromacs ,
.BR gromacs\-ref ,
.BR plumed ,
.BR plumed\-work ,
.BR colvars ,
.B amber
or
.BR columns ;
may be given more than once. Two formats that write files of the same
names (gromacs with gromacs\-ref, plumed with plumed\-work, or one format
twice) are refused: one would replace the other.)"},
         [](Line& c, const Words& w) { c.settings.formats.push_back(formatValue(w[0])); }},
        {{"--dir", "", "PATH", oneWord, ".", "folder to write into, made if missing",
          R"(The folder to write into, created if missing (not its parents; default the
current one).)"},
         [](Line& c, const Words& w) { c.settings.dir = w[0]; }},
    };
    return options;
}

}  // namespace

const std::vector<Option<SimulatorCommandLine>>& simulatorOptions() {
    return table();
}

std::string usageText() {
    return opening + pulldist::renderOptionHelp(pulldist::textsOf(table())) + closing;
}

Settings parseOptions(int argc, const char* const* argv) {
    SimulatorCommandLine c;
    pulldist::parseOptions(table(), std::vector<std::string>(argv + 1, argv + argc), c);
    if (!c.settings.help && !c.settings.version) checkSettings(c.settings, c.given);
    return c.settings;
}

}  // namespace pullsim
