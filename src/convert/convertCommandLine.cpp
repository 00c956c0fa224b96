#include "convertCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "common/version.h"
#include "convertError.h"

namespace pullconvert {

using pulldist::noWords;
using pulldist::oneWord;
using pulldist::Option;
using pulldist::wordList;

const char* const usage =
    "usage: pulldist-convert gromacs [PULLX.xvg ...] [--pullx X.xvg ... --pullf F.xvg ...] [--coord K]\n"
    "                                [--spring K | --mdp RUN.mdp ...] [--work total] [--units native]\n"
    "                                [-o FILE]\n"
    "       pulldist-convert gromacs --pullf F.xvg ... --mdp RUN.mdp ... [--coord K] [--units native]\n"
    "                                [-o FILE]\n"
    "       pulldist-convert plumed COLVAR ... --arg NAME --bias LABEL [--length] [--work total]\n"
    "                                [--units native] [-o FILE]\n"
    "       pulldist-convert columns FILE ... --time COL --position COL (--force COL | --work COL)\n"
    "                                [--step-fs X] [--from-units LENGTH,ENERGY] [-o FILE]\n"
    "       pulldist-convert amber SMD.txt ... [--cv K] [--work total] [-o FILE]\n"
    "       pulldist-convert namd-smd LOG ... [--config NAMD.conf] [--spring K] [--velocity V]\n"
    "                                [--direction X,Y,Z] [--step-fs T] [-o FILE]\n"
    "       pulldist-convert --help | --version\n";

namespace {

const char* const description =
    "\n"
    "Writes FR.txt for pulldist from the output of a constant-velocity pull. Each pair of\n"
    "consecutive records i, i+1 of one run becomes the line\n"
    "  lambda_i lambda_i+1 F 0 0 0\n"
    "where lambda is the pulling reference (the centre of the spring) and F (lambda_i+1 - lambda_i)\n"
    "the work done on it between the records: the engine's own work where it writes one,\n"
    "otherwise the trapezoid rule, F = (f_i + f_i+1)/2 of the forces f on lambda. Inputs are\n"
    "converted in the order given; one that continues the one before (a restart or a -noappend\n"
    "part) is joined to it, and a record written twice at a restart is taken once, the later\n"
    "one. Standard error gets the time between records in fs (pulldist's time step), the unit\n"
    "of lambda in FR.txt, lambda's span and the pulldist command that analyses the file.\n"
    "\n"
    "gromacs   pullx.xvg and pullf.xvg of an umbrella pull, matched by time. lambda is the\n"
    "          column \"K ref\" (pull-print-ref-value = yes), or else x + f/k with the spring\n"
    "          constant k from --spring or the run's .mdp (--mdp), checked to move linearly in\n"
    "          time. Files given without --pullx are paired with the pullf of the same name;\n"
    "          --pullf files with the .mdp alone take lambda = pull-coord-init + rate t.\n"
    "plumed    COLVAR files of a MOVINGRESTRAINT LABEL on NAME: lambda is LABEL.NAME_cntr; the\n"
    "          work LABEL.NAME_work where printed, else f = LABEL.NAME_kappa (lambda - NAME).\n"
    "columns   any table (blanks or commas; a header row, plain or after '#', names the\n"
    "          columns), such as a Colvars colvars.traj; COL is a 1-based number or a header\n"
    "          name; time in ps, or in MD steps with --step-fs.\n"
    "amber     the output of AMBER's steered MD (&smd): lambda the handle position of CV K,\n"
    "          the work from the work column (one CV) or f = k (lambda - CV); Angstrom, kcal/mol.\n"
    "namd-smd  the SMD lines of a NAMD log: lambda = lambda0 + v t along SMDDir, f the force\n"
    "          projected on it (pN to kcal/mol/Angstrom); settings from the configuration file.\n"
    "\n";

const std::string version = std::string("pulldist-convert ") + pulldist::pulldistVersion + "\n";

const std::map<std::string, Engine> engines = {{"gromacs", Engine::gromacs},
                                               {"plumed", Engine::plumed},
                                               {"columns", Engine::columns},
                                               {"amber", Engine::amber},
                                               {"namd-smd", Engine::namd}};

constexpr unsigned gromacsOnly = 1, plumedOnly = 2, columnsOnly = 4, amberOnly = 8, namdOnly = 16;

using Words = std::vector<std::string>;

double positiveNumber(const std::string& option, const std::string& value, bool signedValue = false) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(v) || (!signedValue && !(v > 0))) {
        throw UsageError("the value \"" + value + "\" of " + option + " is not a " +
                         (signedValue ? "finite number" : "number above 0"));
    }
    return v;
}

int wholeNumber(const std::string& option, const std::string& value) {
    char* end = nullptr;
    errno = 0;
    const long k = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || value[0] == '-' || errno != 0 || k < 1 || k > 1000000) {
        throw UsageError("the value \"" + value + "\" of " + option + " is not a number 1, 2, ...");
    }
    return static_cast<int>(k);
}

void readFromUnits(const std::string& value, ColumnChoice& c) {
    const std::size_t comma = value.find(',');
    const std::string length = value.substr(0, comma);
    const std::string energy = comma == std::string::npos ? "" : value.substr(comma + 1);
    const bool lengthKnown = length == "A" || length == "Angstrom" || length == "nm";
    const bool energyKnown = energy == "kcal/mol" || energy == "kJ/mol";
    if (!lengthKnown || !energyKnown) {
        throw UsageError("the value \"" + value +
                         "\" of --from-units is not LENGTH,ENERGY with LENGTH A or nm and ENERGY kcal/mol or kJ/mol");
    }
    c.lengthUnit = length == "nm" ? "nm" : "A";
    c.energyUnit = energy;
}

void readDirection(const std::string& value, NamdSmd& n) {
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = value.find(',', at);
        if ((i < 2) != (comma != std::string::npos)) {
            throw UsageError("the value \"" + value + "\" of --direction is not three numbers X,Y,Z");
        }
        n.direction[i] = positiveNumber("--direction", value.substr(at, comma - at), true);
        at = comma + 1;
    }
    n.haveDirection = true;
}

std::string text(const Words& w) {
    return w.front();
}

}  // namespace

unsigned scopeOf(Engine engine) {
    switch (engine) {
        case Engine::gromacs:
            return gromacsOnly;
        case Engine::plumed:
            return plumedOnly;
        case Engine::columns:
            return columnsOnly;
        case Engine::amber:
            return amberOnly;
        case Engine::namd:
            return namdOnly;
    }
    return 0;
}

const std::vector<Option<Request>>& convertOptions() {
    static const std::vector<Option<Request>> table = {
        {{"--pullx", "", "X.xvg...", wordList, "", "gromacs: the pullx files, paired in order with those of --pullf",
          "gromacs: the pullx files, paired in order with those of \\fB\\-\\-pullf\\fR; given again\n"
          "(\\fB\\-\\-pullx\\fR A \\fB\\-\\-pullf\\fR B \\fB\\-\\-pullx\\fR C \\fB\\-\\-pullf\\fR D) they pair as grouped.\n"},
         [](Request& r, const Words& w) { r.pullx.insert(r.pullx.end(), w.begin(), w.end()); },
         gromacsOnly},
        {{"--pullf", "", "F.xvg...", wordList, "",
          "gromacs: the pullf files; without --pullx, with the .mdp, lambda = pull-coord-init + rate t",
          "gromacs: the pullf files. Without \\fB\\-\\-pullx\\fR, and with the run's \\fB\\-\\-mdp\\fR, lambda is\n"
          "pull-coord-init + pull-coord-rate t (pull-coord-start = no).\n"},
         [](Request& r, const Words& w) { r.pullf.insert(r.pullf.end(), w.begin(), w.end()); },
         gromacsOnly},
        {{"--coord", "", "K", oneWord, "", "gromacs: the pull coordinate, from 1; needed when the files hold several",
          "gromacs: the pull coordinate, from 1. Files of several coordinates are refused\n"
          "without it, with the list.\n"},
         [](Request& r, const Words& w) { r.coordinate = wholeNumber("--coord", text(w)); },
         gromacsOnly,
         true},
        {{"--spring", "", "K", oneWord, "",
          "gromacs: pull-coord-k, kJ/mol/nm^2 (kJ/mol/rad^2 for an angle); namd-smd: SMDk, kcal/mol/Angstrom^2",
          "gromacs: pull-coord-k in kJ/mol/nm^2 (kJ/mol/rad^2 for an angle); namd-smd:\n"
          "SMDk in kcal/mol/Angstrom^2.\n"},
         [](Request& r, const Words& w) {
             r.spring = positiveNumber("--spring", text(w));
             r.namd.spring = r.spring;
             r.namd.haveSpring = true;
         },
         gromacsOnly | namdOnly,
         true},
        {{"--mdp", "", "FILE...", wordList, "", "gromacs: the run's .mdp, one for all inputs or one per input",
          "gromacs: the run's .mdp, one for all inputs or one per input: the spring\n"
          "constant, the rate the reference must follow, the other coordinates' rates and\n"
          "ref-t for the temperature pulldist is told.\n"},
         [](Request& r, const Words& w) { r.mdps.insert(r.mdps.end(), w.begin(), w.end()); },
         gromacsOnly},
        {{"--work", "", "total|COL", oneWord, "",
          "gromacs, plumed, amber: total, the work done on every moving coordinate, along the one chosen; "
          "columns: the column of the work done on lambda so far",
          "gromacs, plumed, amber: \\fBtotal\\fR writes along the chosen coordinate the work\n"
          "done on every coordinate that moves (the sum over them: GROMACS by the trapezoid\n"
          "rule of their forces and references, PLUMED from LABEL.work, AMBER from its work\n"
          "column). columns: the column of\n"
          "the work done on lambda so far (Colvars' W_ column of outputAccumulatedWork),\n"
          "each line's F = dW/dlambda; \\fB\\-\\-force\\fR is then optional and checked against it.\n"},
         [](Request& r, const Words& w) {
             if (r.engine == Engine::columns) {
                 r.columns.work = text(w);
             } else if (text(w) == "total") {
                 r.totalWork = true;
             } else {
                 throw UsageError("the value \"" + text(w) + "\" of --work is not \"total\" (the work done on every "
                                  "moving coordinate, along the one chosen)");
             }
         },
         gromacsOnly | plumedOnly | amberOnly | columnsOnly,
         true},
        {{"--units", "", "native", oneWord, "",
          "gromacs, plumed: keep the engine's units; by default nm and kJ/mol become Angstrom and kcal/mol "
          "(lengths x10, energies /4.184)",
          "gromacs, plumed: keep nm and kJ/mol; by default lengths become Angstrom (x10)\n"
          "and energies kcal/mol (/4.184).\n"},
         [](Request& r, const Words& w) {
             if (text(w) != "native") throw UsageError("the value \"" + text(w) + "\" of --units is not \"native\"");
             r.nativeUnits = true;
         },
         gromacsOnly | plumedOnly,
         true},
        {{"--arg", "", "NAME", oneWord, "", "plumed: the pulled collective variable",
          "plumed: the pulled collective variable.\n"},
         [](Request& r, const Words& w) { r.arg = text(w); },
         plumedOnly,
         true},
        {{"--bias", "", "LABEL", oneWord, "", "plumed: the label of the MOVINGRESTRAINT",
          "plumed: the label of the MOVINGRESTRAINT.\n"},
         [](Request& r, const Words& w) { r.bias = text(w); },
         plumedOnly,
         true},
        {{"--length", "", "", noWords, "",
          "plumed: NAME is a length in nm (otherwise kept in its own unit; a periodic NAME, an angle, stays in "
          "radians)",
          "plumed: NAME is a length in nm.\n"},
         [](Request& r, const Words&) { r.length = true; },
         plumedOnly,
         true},
        {{"--time", "", "COL", oneWord, "", "columns: the time column, a 1-based number or a header name",
          "columns: the time column, a 1-based number or a header name.\n"},
         [](Request& r, const Words& w) { r.columns.time = text(w); },
         columnsOnly,
         true},
        {{"--position", "", "COL", oneWord, "", "columns: the column of lambda", "columns: the column of lambda.\n"},
         [](Request& r, const Words& w) { r.columns.position = text(w); },
         columnsOnly,
         true},
        {{"--force", "", "COL", oneWord, "", "columns: the column of the force on lambda",
          "columns: the column of the force on lambda.\n"},
         [](Request& r, const Words& w) { r.columns.force = text(w); },
         columnsOnly,
         true},
        {{"--step-fs", "", "X", oneWord, "", "columns, namd-smd: the time column counts MD steps of X fs",
          "columns, namd-smd: the time column counts MD steps of X fs.\n"},
         [](Request& r, const Words& w) {
             r.columns.stepFs = positiveNumber("--step-fs", text(w));
             r.namd.stepFs = r.columns.stepFs;
             r.namd.haveStep = true;
         },
         columnsOnly | namdOnly,
         true},
        {{"--from-units", "", "L,E", oneWord, "the numbers as they are",
          "columns: the table's length (A, nm) and energy (kcal/mol, kJ/mol) units, converted to Angstrom and "
          "kcal/mol",
          "columns: the table's units (A or nm; kcal/mol or kJ/mol), converted to\n"
          "Angstrom and kcal/mol; by default the numbers are taken as they are.\n"},
         [](Request& r, const Words& w) { readFromUnits(text(w), r.columns); },
         columnsOnly,
         true},
        {{"--cv", "", "K", oneWord, "", "amber: the CV pulled along, from 1; needed when the file holds several",
          "amber: the CV, from 1. Files of several CVs are refused without it.\n"},
         [](Request& r, const Words& w) { r.coordinate = wholeNumber("--cv", text(w)); },
         amberOnly,
         true},
        {{"--config", "", "FILE", oneWord, "", "namd-smd: the NAMD configuration (SMDk, SMDVel, SMDDir, timestep)",
          "namd-smd: the NAMD configuration (SMDk, SMDVel, SMDDir, timestep,\n"
          "langevinTemp).\n"},
         [](Request& r, const Words& w) { r.namdConfig = text(w); },
         namdOnly,
         true},
        {{"--velocity", "", "V", oneWord, "", "namd-smd: SMDVel, Angstrom per step",
          "namd-smd: SMDVel, Angstrom per step.\n"},
         [](Request& r, const Words& w) {
             r.namd.velocity = positiveNumber("--velocity", text(w), true);
             r.namd.haveVelocity = true;
         },
         namdOnly,
         true},
        {{"--direction", "", "X,Y,Z", oneWord, "", "namd-smd: SMDDir, of any length but 0",
          "namd-smd: SMDDir, a vector of any length but 0.\n"},
         [](Request& r, const Words& w) { readDirection(text(w), r.namd); },
         namdOnly,
         true},
        {{"-o", "", "FILE", oneWord, "FR.txt", "the file to write, - for standard output",
          "The file to write, default FR.txt;\n"
          ".B \\-\n"
          "is standard output. A regular file is written to a temporary\n"
          ".RI .pulldist-convert-tmp- process - n\n"
          "in its folder, flushed to the disk and renamed into place when complete;\n"
          "a character device or FIFO is written in place; anything else is refused,\n"
          "and so is a file the conversion reads.\n"},
         [](Request& r, const Words& w) {
             if (text(w).empty()) {
                 throw UsageError("the value of -o is empty: give a file name, or - for standard output");
             }
             r.output = text(w);
         },
         ~0u,
         true},
        {{"--help", "-h", "", noWords, "", "this text", "This text, on standard output.\n"},
         [](Request& r, const Words&) { r.action = Request::Action::help; }},
        {{"--version", "", "", noWords, "", "the version", "The version, on standard output.\n"},
         [](Request& r, const Words&) { r.action = Request::Action::version; }},
    };
    return table;
}

namespace {

void checkComplete(Request& r) {
    const std::vector<std::string>& pullx = r.pullx;
    const std::vector<std::string>& pullf = r.pullf;
    switch (r.engine) {
        case Engine::gromacs:
            // pullf files alone are the forces of a schedule that the .mdp gives.
            if (pullx.size() != pullf.size() && !(pullx.empty() && !r.mdps.empty())) {
                throw UsageError("gromacs needs one --pullf for each --pullx (given: " + std::to_string(pullx.size()) +
                                 " --pullx, " + std::to_string(pullf.size()) + " --pullf)" +
                                 (pullx.empty() ? ", or --pullf with the run's --mdp" : ""));
            }
            for (const std::string& x : r.files) {
                const std::string f = pullfBeside(x);
                if (f.empty()) {
                    throw UsageError("gromacs pairs a file given without --pullx with the pullf of the same name, "
                                     "but \"" + x + "\" has no \"pullx\" in its name: give --pullx and --pullf");
                }
                r.gromacsFiles.emplace_back(x, f);
                r.pullfByName.push_back(true);
            }
            for (std::size_t i = 0; i < pullf.size(); ++i) {
                r.gromacsFiles.emplace_back(pullx.empty() ? "" : pullx[i], pullf[i]);
                r.pullfByName.push_back(false);
            }
            if (r.gromacsFiles.empty()) throw UsageError("gromacs needs --pullx X.xvg and --pullf F.xvg");
            if (pullx.empty() && !pullf.empty() && !r.files.empty()) {
                throw UsageError("gromacs takes pullx files, or --pullf files with the .mdp, not both in one conversion");
            }
            if (pullx.empty() && !pullf.empty() && r.totalWork) {
                throw UsageError("--work total needs the pullx files, which give the other coordinates' lambda");
            }
            if (r.mdps.size() > 1 && r.mdps.size() != r.gromacsFiles.size()) {
                throw UsageError("gromacs takes one --mdp for all inputs or one for each (given: " +
                                 std::to_string(r.mdps.size()) + " for " + std::to_string(r.gromacsFiles.size()) +
                                 " inputs)");
            }
            r.files.clear();
            break;
        case Engine::plumed:
            if (r.files.empty()) throw UsageError("plumed needs at least one COLVAR file");
            if (r.arg.empty()) throw UsageError("plumed needs --arg, the name of the pulled collective variable");
            if (r.bias.empty()) throw UsageError("plumed needs --bias, the label of the MOVINGRESTRAINT");
            break;
        case Engine::columns:
            if (r.files.empty()) throw UsageError("columns needs at least one file");
            for (const auto& [option, value] :
                 {std::pair{"--time", &r.columns.time}, std::pair{"--position", &r.columns.position}}) {
                if (value->empty()) throw UsageError(std::string("columns needs ") + option + " COL");
            }
            if (r.columns.force.empty() && r.columns.work.empty()) {
                throw UsageError("columns needs --force COL (the force on lambda) or --work COL (the work done on it so "
                                 "far)");
            }
            break;
        case Engine::amber:
            if (r.files.empty()) throw UsageError("amber needs at least one file of its steered MD output");
            break;
        case Engine::namd:
            if (r.files.empty()) throw UsageError("namd-smd needs at least one NAMD log");
            break;
    }
}

}  // namespace

std::string pullfBeside(const std::string& pullx) {
    const std::size_t slash = pullx.rfind('/');
    const std::size_t at = pullx.rfind("pullx");
    if (at == std::string::npos || (slash != std::string::npos && at < slash)) return "";
    std::string f = pullx;
    f[at + 4] = 'f';
    return f;
}

Request parseCommandLine(int argc, const char* const* argv) {
    Request r;
    if (argc < 2) throw UsageError("a sub-command is needed: gromacs, plumed, columns, amber or namd-smd");
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        r.action = Request::Action::help;
        return r;
    }
    if (first == "--version") {
        r.action = Request::Action::version;
        return r;
    }
    const auto engine = engines.find(first);
    if (engine == engines.end()) {
        throw UsageError("unknown sub-command \"" + first + "\": expected gromacs, plumed, columns, amber or namd-smd");
    }
    r.engine = engine->second;
    const Words words(argv + 2, argv + argc);
    for (const std::string& w : words) {
        if (w == "--") break;
        if (w == "--help" || w == "-h") {
            r.action = Request::Action::help;
            return r;
        }
    }
    const pulldist::PlainWord<Request> file = [](Request& q, const std::string& w) { q.files.push_back(w); };
    pulldist::parseOptions(convertOptions(), words, r, file, scopeOf(r.engine), first);
    if (r.action != Request::Action::convert) return r;
    for (const std::string& f : r.files) {
        if (f == "-") throw UsageError(first + " reads files, not standard input (\"-\")");
    }
    checkComplete(r);
    return r;
}

std::string helpText() {
    return std::string(usage) + description + pulldist::renderOptionHelp(pulldist::textsOf(convertOptions()));
}

std::string versionText() {
    return version;
}

}  // namespace pullconvert
