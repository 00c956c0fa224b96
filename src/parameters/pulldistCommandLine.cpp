#include "parameters/pulldistCommandLine.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "parameters/answerText.h"
#include "parameters/runParameters.h"

namespace pulldist {

namespace {

const char* const opening =
    "usage: pulldist [options]\n"
    "Velocity and work distributions of the forward and reverse steps of a pulling\n"
    "simulation, per position bin, and two estimates of the potential of mean force.\n"
    "Without options every value is asked at a prompt; each option below answers\n"
    "one question, and only the others are asked (read from standard input). When\n"
    "standard input ends before the answer to the work-bins, velocity-bins, stages\n"
    "or fractions question, it takes the default shown; the range, the bins and the\n"
    "time step have none.\n"
    "\n";

const char* const examples =
    "\n"
    "Examples:\n"
    "  pulldist --range 2.5 7.5 --bins 25 --time-step 10 --quiet < /dev/null\n"
    "  pulldist --range 2.5 7.5 --bins 25 --time-step 10 --work-bins 50 \\\n"
    "           --velocity-bins 20 --stages 3 --fractions 0 --temperature 300 --quiet\n";

const char* const oneLine = "usage: pulldist [options]; pulldist --help lists them";

using Words = std::vector<std::string>;

constexpr double lowestTemperature = 1e-3;   // K
constexpr double highestTemperature = 1e9;   // K

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& expected) {
    throw UsageError("the value \"" + value + "\" of " + option + " is not valid: expected " + expected);
}

double realValue(const std::string& option, const std::string& text) {
    const std::optional<double> v = parseReal(text);
    if (!v) refuse(option, text, "a finite real number such as 12.5 or -3e0");
    return *v;
}

// A whole number from `least` to `most`, the option's own range named when
// it is not one.
std::int32_t wholeValue(const std::string& option, const std::string& text, std::int32_t least, std::int32_t most,
                        const std::string& what) {
    const std::optional<std::int32_t> v = parseWholeNumber(text);
    if (!v || *v < least || *v > most) {
        refuse(option, text, "a whole number of " + what + " from " + std::to_string(least) + " to " +
                                 std::to_string(most));
    }
    return *v;
}

// A count of the answers: at least 1, and a whole number.
std::int32_t answerCount(const std::string& option, const std::string& text, const char* whatIsCounted) {
    const std::optional<std::int32_t> v = parseWholeNumber(text);
    if (!v) refuse(option, text, "a whole number from 1 to 2147483647");
    const std::string problem = checkAtLeastOne(*v, whatIsCounted);
    if (!problem.empty()) refuse(option, text, problem);
    return *v;
}

void require(const std::string& option, const std::string& value, const std::string& problem) {
    if (!problem.empty()) refuse(option, value, problem);
}

std::string fileName(const char* option, const std::string& word, const char* what) {
    if (word.empty()) refuse(option, word, what);
    return word;
}

std::vector<double> fractionList(const std::string& text) {
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        values.push_back(realValue("--fractions", text.substr(start, comma - start)));
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

std::uint64_t seedValue(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0' || errno == ERANGE) {
        refuse("--seed", text, "a whole number from 0 to 18446744073709551615");
    }
    return static_cast<std::uint64_t>(seed);
}

// Every option of pulldist: what it takes, its rule, and what --help and the
// man page say of it.
const std::vector<Option<CommandLine>>& table() {
    static const std::vector<Option<CommandLine>> options = {
        {{"--input", "", "FILE...", wordList, "FR.txt",
          "the step logs, read in order as one log; no traversal spans two of them (replicas, parts of a run)",
          R"(The step logs (default
.BR FR.txt ),
read in order as one log: replicas, or the parts of a continued run; no
traversal or pulling cycle spans two of them, and
.B work_distributions/pmfByInput.txt
gives the PMF of each. Each must be a regular file; a later pass reads only
the bytes the first pass found, and a file replaced or shrunk during the run
stops it.)"},
         [](CommandLine& c, const Words& w) {
             // Several uses add to the list; the default goes with the first.
             if (!c.inputsGiven) c.inputs.clear();
             c.inputsGiven = true;
             for (const std::string& file : w) c.inputs.push_back(fileName("--input", file, "a file name"));
         }},
        {{"--output", "", "DIR", oneWord, ".",
          "where velocity_distributions/ and work_distributions/ go; created if missing",
          R"(Where the directories
.B velocity_distributions
and
.B work_distributions
and the lock file go (default the working directory); created if missing.)"},
         [](CommandLine& c, const Words& w) { c.output = fileName("--output", w[0], "a directory name"); }},
        {{"--range", "", "START END", upToWords(2), "",
          "the reaction-coordinate range, Angstrom; END below START lays the bins out downwards; auto (or auto "
          "END, START auto) finds it from the log: one-way pulls from their common start to the end every pull "
          "reaches, back and forth the span every sweep crosses both ways",
          R"(The range of the reaction coordinate in \(oA; END below START lays the bins out
downwards.
.B auto
(or
.BR "auto END" ,
.BR "START auto" )
finds the range, or the end given as auto, from the log, in one pass before
the questions: for one-way pulls from the pulls' common start to the end that
every pull reaches, for a log pulled back and forth the span that every sweep
crosses both ways, each end moved half a line inward so that no bin edge meets
the log's grid of positions; sweeps shorter than a tenth of the longest count
as none. The range chosen is said on standard error as an option to reuse.)"},
         [](CommandLine& c, const Words& w) {
             if (w.size() == 1 && w[0] == "auto") {
                 c.rangeStartFromData = c.rangeEndFromData = true;
                 c.given.rangeStart.reset();
                 c.given.rangeEnd.reset();
                 return;
             }
             if (w.size() != 2) {
                 refuse("--range", w[0], "START END, two numbers, or auto, auto END or START auto");
             }
             c.rangeStartFromData = w[0] == "auto";
             c.rangeEndFromData = w[1] == "auto";
             if (c.rangeStartFromData && c.rangeEndFromData) {
                 refuse("--range", w[0] + " " + w[1], "auto once for both ends, or one end a number");
             }
             c.given.rangeStart.reset();
             c.given.rangeEnd.reset();
             if (!c.rangeStartFromData) c.given.rangeStart = realValue("--range", w[0]);
             if (!c.rangeEndFromData) c.given.rangeEnd = realValue("--range", w[1]);
         }},
        {{"--bins", "", "N", oneWord, "", "position bins along the range", "Position bins along the range."},
         [](CommandLine& c, const Words& w) {
             c.given.positionBins = answerCount("--bins", w[0], "position bin");
             require("--bins", w[0], checkPositionBinMemory(*c.given.positionBins));
         }},
        {{"--time-step", "", "FS", oneWord, "",
          "the time between two lines of the log, femtoseconds; it sets the velocities, so the friction (as dt) "
          "and D (as 1/dt), not the works or the PMF",
          R"(The time between two lines of the log, in femtoseconds. It scales the
velocities, and so the friction (in proportion) and D (inversely); the works
and the PMF do not depend on it.)"},
         [](CommandLine& c, const Words& w) {
             c.given.timeStepFs = realValue("--time-step", w[0]);
             require("--time-step", w[0], checkTimeStep(*c.given.timeStepFs));
         }},
        {{"--work-bins", "", "N", oneWord, "50", "work-histogram bins per position bin",
          "Work-histogram bins per position bin (asked; 50 when standard input has ended)."},
         [](CommandLine& c, const Words& w) { c.given.workBins = answerCount("--work-bins", w[0], "work bin"); }},
        {{"--velocity-bins", "", "N", oneWord, "20", "velocity-histogram bins per position bin",
          R"(Velocity-histogram bins per position bin (asked; 20 when standard input has
ended).)"},
         [](CommandLine& c, const Words& w) {
             c.given.velocityBins = answerCount("--velocity-bins", w[0], "velocity bin");
         }},
        {{"--stages", "", "N", oneWord, "3", "reading passes, from 3 to 1000",
          "Reading passes, 3 to 1000 (asked; 3 when standard input has ended)."},
         [](CommandLine& c, const Words& w) {
             c.given.stages = wholeValue("--stages", w[0], fewestStages, mostStages, "stages");
         }},
        {{"--fractions", "", "F2,F3,...", oneWord, "0 each",
          "the fraction of the peak count for each middle stage 2 to N-1: exactly N-2 values; 0 keeps every step "
          "of a bin in its mean work",
          R"(The fraction of the peak count for each middle stage 2 to N\-1: exactly N\-2
values (asked; 0 for each when standard input has ended). Fraction 0 keeps
every step of a bin in its mean work, as PMF_wMean needs.)"},
         [](CommandLine& c, const Words& w) { c.given.fractions = fractionList(w[0]); }},
        {{"--temperature", "", "K", oneWord, "",
          "also write work_distributions/diffusionProfile.txt, D = kT / friction, Angstrom^2/ns, with its 95 % "
          "interval, and end with a line on the friction and D over the range; and give the one-way PMF of "
          "work_distributions/pmfOneWay.txt, which needs kT",
          R"(Also write
.BR work_distributions/diffusionProfile.txt :
per bin the diffusion coefficient D = kT / friction in \(oA\(ha2/ns, its
standard error, its 95 % interval kT/(\(*g \(+- 1.96 SE(\(*g)) and whether it is
resolved; and end the run with one line on standard output (also under
.BR \-\-quiet )
on the friction and D over the range, in how many bins D is resolved and what
more data or speed would resolve the rest; and give the one-way estimates of
.BR work_distributions/pmfOneWay.txt ,
which need kT.)"},
         [](CommandLine& c, const Words& w) {
             c.temperature = realValue("--temperature", w[0]);
             // Below a millikelvin kT nears the smallest doubles and every
             // Boltzmann weight but the smallest work's underflows; above 1e9
             // K every weight rounds to 1 and kT dwarfs any work.
             if (!(*c.temperature >= lowestTemperature && *c.temperature <= highestTemperature)) {
                 refuse("--temperature", w[0],
                        "a temperature from 0.001 to 1e9 K, where kT and the Boltzmann weights keep their meaning");
             }
         }},
        {{"--energy-unit", "", "UNIT", oneWord, "kcal/mol",
          "the energy unit of the log's work, kcal/mol or kJ/mol, for kT",
          "The energy unit of the log's work, kcal/mol or kJ/mol, for kT (default kcal/mol)."},
         [](CommandLine& c, const Words& w) {
             if (w[0] == "kcal/mol") {
                 c.energyUnit = EnergyUnit::kcalPerMol;
             } else if (w[0] == "kJ/mol") {
                 c.energyUnit = EnergyUnit::kJPerMol;
             } else {
                 refuse("--energy-unit", w[0], "kcal/mol or kJ/mol");
             }
         }},
        {{"--bootstrap", "", "N", oneWord, "none; one-way: 200",
          "N resamples of whole units of the log for bootstrap errors: of clusters of pulling cycles, the 95 % "
          "intervals of the PMF, W_d, friction and D in work_distributions/pmfBootstrap.txt; of whole sweeps, the "
          "one-way errors",
          R"(N resamples of whole clusters of pulling cycles, with replacement:
percentile 95 % intervals and standard errors of the PMF, the dissipated work,
the friction and D in
.BR work_distributions/pmfBootstrap.txt ;
and N Poisson resamples of whole sweeps for the one-way errors of
.B work_distributions/pmfOneWay.txt
(200 without it). Standard error names the seed used.)"},
         [](CommandLine& c, const Words& w) {
             c.bootstrap = wholeValue("--bootstrap", w[0], 1, 1000000, "resamples");
         }},
        {{"--seed", "", "S", oneWord, "",
          "the seed of the resamples, a whole number from 0 to 2^64 - 1, for results that can be drawn again "
          "(fresh with --bootstrap, said on standard error; else 0)",
          R"(The seed of the resamples, 0 to 2^64 \- 1: the same seed gives the same
files on any machine and any number of threads (default: a fresh seed with
.BR \-\-bootstrap ;
without it the one-way resamples use the seed 0, so that such a run writes the
same files every time).)"},
         [](CommandLine& c, const Words& w) { c.seed = seedValue(w[0]); }},
        {{"--bootstrap-profiles", "", "", noWords, "",
          "with --bootstrap, also every resampled PMF, in work_distributions/pmfBootstrapProfiles.txt",
          R"(With
.BR \-\-bootstrap ,
also every resampled PMF, in
.BR work_distributions/pmfBootstrapProfiles.txt .)"},
         [](CommandLine& c, const Words&) { c.bootstrapProfiles = true; }},
        {{"--skip-cycles", "", "N|auto", oneWord, "0",
          "leave the first N pulling cycles of every input out of every count (equilibration); a cycle begins at "
          "the first line of an input and at each forward step after a reverse one (a line of zero length begins "
          "none); auto: the N that leaves the most effectively independent cycles",
          R"(Leave the first N pulling cycles of every input out of every counting pass
(equilibration). A cycle begins at the first line of an input and at every
forward step that follows a reverse one; a line of zero length has no
direction and begins none. Stage 1 still reads every line.
.B auto
finds N in stage 1: the number of initial cycles whose removal leaves the
most effectively independent cycles, judged on each cycle's PMF over the
range and the statistical inefficiency of that series; standard error says
the N found, the inefficiency and the effective number of cycles.)"},
         [](CommandLine& c, const Words& w) {
             c.skipCyclesAuto = w[0] == "auto";
             if (c.skipCyclesAuto) {
                 c.skipCycles = 0;
                 return;
             }
             const std::optional<std::int32_t> n = parseWholeNumber(w[0]);
             if (!n || *n < 0) refuse("--skip-cycles", w[0], "auto or a whole number of cycles from 0 to 2147483647");
             c.skipCycles = *n;
         }},
        {{"--spring", "", "K", oneWord, "",
          "the spring constant, energy unit per Angstrom^2 (pulldist-convert prints it); with --temperature, the "
          "PMF of the pulled coordinate z = lambda - f/K in work_distributions/pmfPulledCoordinate.txt",
          R"(The spring constant of the pull, in the log's energy unit per coordinate unit
squared (kcal/mol/\(oA\(ha2 for a log in \(oA and kcal/mol; pulldist-convert
prints it and puts it in the command it suggests). With
.BR \-\-temperature ,
also write
.BR work_distributions/pmfPulledCoordinate.txt :
the Hummer\(enSzabo estimate of the PMF of the pulled coordinate
z = \(*l \- f/K (f the step's force along \(*l, its work over its length), from
the forward sweeps, the reverse sweeps and both together, with bootstrap errors
over whole sweeps; the PMF of \(*l is that PMF smoothed by the spring.)"},
         [](CommandLine& c, const Words& w) {
             const double k = realValue("--spring", w[0]);
             if (!(k > 0)) refuse("--spring", w[0], "a spring constant above 0");
             c.spring = k;
         }},
        {{"--target-error", "", "E", oneWord, "",
          "with --temperature, end with a plan for the next run: the cycles or pulls and the speed that bring the "
          "largest SE of the PMF to E (energy unit)",
          R"(With
.BR \-\-temperature ,
end the run with one line on standard output (also under
.BR \-\-quiet )
planning the next run: from this run's spread and dissipation, the number of
pulling cycles (back and forth) or pulls (one way) and the speed that bring
the largest standard error of the PMF to E, in the energy unit of the log,
with the dissipation per bin that the estimates tolerate.)"},
         [](CommandLine& c, const Words& w) {
             const double e = realValue("--target-error", w[0]);
             if (!(e > 0)) refuse("--target-error", w[0], "an error above 0");
             c.targetError = e;
         }},
        {{"--extrapolate-speed", "", "", noWords, "",
          "from inputs pulled at two speeds, the PMF extrapolated to zero speed by the square of the speed, in "
          "work_distributions/pmfSpeedExtrapolated.txt",
          R"(From inputs pulled at two mean speeds (the faster at least 1.5 times the
slower), the PMF extrapolated to zero speed: the bias of PMF_wMean grows with
the square of the speed, so G_0 = (v_f\(ha2 G(v_s) \- v_s\(ha2 G(v_f)) /
(v_f\(ha2 \- v_s\(ha2), (4 G(v/2) \- G(v))/3 for speeds v/2 and v, with its
error over the cycles of each speed, in
.BR work_distributions/pmfSpeedExtrapolated.txt .)"},
         [](CommandLine& c, const Words&) { c.extrapolateSpeed = true; }},
        {{"--threads", "", "N", oneWord, "the cores available", "threads for reading the log; 1 reads it serially",
          "Threads that read the log; 1 reads it serially (default: the cores available)."},
         [](CommandLine& c, const Words& w) {
             c.threads = static_cast<unsigned>(wholeValue("--threads", w[0], 1, 1024, "threads"));
         }},
        {{"--quiet", "-q", "", noWords, "", "no prompts, banner or progress on standard output",
          R"(No prompts, banner or progress on standard output; errors and warnings still go
to standard error.)"},
         [](CommandLine& c, const Words&) { c.quiet = true; }},
        {{"--help", "-h", "", noWords, "", "this text", "The options, and exit."},
         [](CommandLine& c, const Words&) { c.help = true; }},
        {{"--version", "", "", noWords, "", "the version", "The version, and exit."},
         [](CommandLine& c, const Words&) { c.version = true; }},
    };
    return options;
}

}  // namespace

const std::vector<Option<CommandLine>>& pulldistOptions() {
    return table();
}

void checkGivenTogether(const GivenAnswers& g) {
    if (g.rangeStart && g.rangeEnd) {
        const std::string problem = checkRangeEnd(*g.rangeEnd, *g.rangeStart);
        if (!problem.empty()) throw UsageError("the values of --range are not valid: expected " + problem);
    }
    if (g.rangeStart && g.rangeEnd && g.positionBins) {
        require("--bins", std::to_string(*g.positionBins),
                checkBinGeometry(*g.rangeStart, *g.rangeEnd, *g.positionBins));
    }
    if (g.stages && g.fractions && g.fractions->size() != static_cast<std::size_t>(*g.stages - 2)) {
        throw UsageError("--fractions gives " + std::to_string(g.fractions->size()) + " value" +
                         (g.fractions->size() == 1 ? "" : "s") + ": expected " + std::to_string(*g.stages - 2) +
                         ", one for each middle stage of " + std::to_string(*g.stages) + " stages");
    }
    if (g.positionBins && g.workBins && g.velocityBins) {
        RunParameters p;
        p.positionBins = *g.positionBins;
        p.workBins = *g.workBins;
        p.velocityBins = *g.velocityBins;
        const std::string memory = checkMemory(p);
        if (!memory.empty()) throw UsageError("--bins, --work-bins and --velocity-bins: " + memory);
    }
}

std::string usageText() {
    return opening + renderOptionHelp(textsOf(table())) + examples;
}

const char* usageLine() {
    return oneLine;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    c.arguments.assign(argv + 1, argv + argc);
    parseOptions(table(), c.arguments, c);
    checkGivenTogether(c.given);
    if (c.spring && !c.temperature) {
        throw UsageError("--spring gives the PMF of the pulled coordinate, whose estimate needs kT: give "
                         "--temperature too");
    }
    if (c.targetError && !c.temperature) {
        throw UsageError("--target-error plans from the dissipation in units of kT: give --temperature too");
    }
    if (c.bootstrapProfiles && c.bootstrap == 0) {
        throw UsageError("--bootstrap-profiles writes the PMFs of a bootstrap: it needs --bootstrap N");
    }
    return c;
}

}  // namespace pulldist
