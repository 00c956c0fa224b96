#include "convertCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "convertError.h"

namespace pullconvert {

const char* const usage =
    "usage: pulldist-convert gromacs [PULLX.xvg ...] [--pullx X.xvg ... --pullf F.xvg ...] [--coord K]\n"
    "                                [--spring K | --mdp RUN.mdp ...] [--work total] [--units native] [-o FILE]\n"
    "       pulldist-convert gromacs --pullf F.xvg ... --mdp RUN.mdp ... [--coord K] [--units native] [-o FILE]\n"
    "       pulldist-convert plumed COLVAR ... --arg NAME --bias LABEL [--length] [--units native] [-o FILE]\n"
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
    "one. The time between records, in fs, is printed on standard error: it is the answer to\n"
    "pulldist's time-step question; so is the unit of lambda in FR.txt.\n"
    "\n"
    "gromacs   pullx.xvg and pullf.xvg of an umbrella pull, matched by time. lambda is the\n"
    "          column \"K ref\" (pull-print-ref-value = yes), or else x + f/k with the spring\n"
    "          constant k from --spring or the run's .mdp (--mdp), checked to move linearly in\n"
    "          time. Files given without --pullx are paired with the pullf of the same name.\n"
    "plumed    COLVAR files of a MOVINGRESTRAINT LABEL on NAME: lambda is LABEL.NAME_cntr; the\n"
    "          work LABEL.NAME_work where printed, else f = LABEL.NAME_kappa (lambda - NAME).\n"
    "columns   any table (blanks or commas; a header row, plain or after '#', names the\n"
    "          columns), such as a Colvars colvars.traj; COL is a 1-based number or a header\n"
    "          name; time in ps, or in MD steps with --step-fs.\n"
    "amber     the output of AMBER's steered MD (&smd): lambda the handle position of CV K,\n"
    "          the work from the work column (one CV) or f = k (lambda - CV); Angstrom, kcal/mol.\n"
    "namd-smd  the SMD lines of a NAMD log: lambda = lambda0 + v t along SMDDir, f the force\n"
    "          projected on it (pN to kcal/mol/Angstrom); settings from the configuration file.\n"
    "\n"
    "  --coord K        the pull coordinate, from 1                               (1)\n"
    "  --spring K       gromacs: pull-coord-k, kJ/mol/nm^2 (kJ/mol/rad^2 for an angle);\n"
    "                   namd-smd: SMDk, kcal/mol/Angstrom^2\n"
    "  --mdp FILE ...   gromacs: the run's .mdp, one for all inputs or one per input\n"
    "  --units native   gromacs, plumed: keep the engine's units; by default nm and kJ/mol\n"
    "                   become Angstrom and kcal/mol (lengths x10, energies /4.184)\n"
    "  --length         plumed: NAME is a length in nm (otherwise kept in its own unit;\n"
    "                   a periodic NAME, an angle, stays in radians)\n"
    "  --from-units L,E columns: the table's length (A, nm) and energy (kcal/mol, kJ/mol)\n"
    "                   units, converted to Angstrom and kcal/mol     (the numbers as they are)\n"
    "  --step-fs X      columns, namd-smd: the time column counts MD steps of X fs\n"
    "  --cv K           amber: the CV pulled along, from 1                       (1)\n"
    "  --config FILE    namd-smd: the NAMD configuration (SMDk, SMDVel, SMDDir, timestep)\n"
    "  --velocity V     namd-smd: SMDVel, Angstrom per step\n"
    "  --direction X,Y,Z  namd-smd: SMDDir\n"
    "  -o FILE          the file to write, - for standard output                  (FR.txt)\n";

const char* const version = "pulldist-convert 1.1.0\n";

const std::map<std::string, Engine> engines = {{"gromacs", Engine::gromacs},
                                               {"plumed", Engine::plumed},
                                               {"columns", Engine::columns},
                                               {"amber", Engine::amber},
                                               {"namd-smd", Engine::namd}};

// Which options each sub-command takes; the flags take no value, the lists
// take every word up to the next option.
const std::map<Engine, std::set<std::string>> options = {
    {Engine::gromacs, {"--pullx", "--pullf", "--coord", "--spring", "--mdp", "--work", "--units", "-o"}},
    {Engine::plumed, {"--arg", "--bias", "--length", "--units", "-o"}},
    {Engine::columns, {"--time", "--position", "--force", "--work", "--step-fs", "--from-units", "-o"}},
    {Engine::amber, {"--cv", "--work", "-o"}},
    {Engine::namd, {"--config", "--spring", "--velocity", "--direction", "--step-fs", "-o"}}};
const std::set<std::string> flags = {"--length"};
const std::set<std::string> lists = {"--pullx", "--pullf", "--mdp"};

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

void checkComplete(Request& r, const std::vector<std::string>& pullx, const std::vector<std::string>& pullf) {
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
    const std::set<std::string>& taken = options.at(r.engine);
    std::vector<std::string> pullx, pullf;
    std::vector<std::string>* list = &r.files;  // where plain words go
    std::set<std::string> seen;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
            list->push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            list = &r.files;
            continue;
        }
        if (word == "--help" || word == "-h") {
            r.action = Request::Action::help;
            return r;
        }
        if (taken.count(word) == 0) {
            bool known = false;
            for (const auto& [e, names] : options) known = known || names.count(word) > 0;
            throw UsageError(known ? word + " is not an option of " + first : "unknown option " + word);
        }
        // The file lists may be given again: --pullx A --pullf B --pullx C --pullf D
        // pairs A with B and C with D, as --pullx A C --pullf B D does.
        if (!seen.insert(word).second && lists.count(word) == 0) {
            throw UsageError("the option " + word + " is given twice");
        }
        list = &r.files;
        if (flags.count(word)) {
            r.length = true;
            continue;
        }
        if (lists.count(word)) {
            list = word == "--pullx" ? &pullx : word == "--pullf" ? &pullf : &r.mdps;
            if (i + 1 >= argc || argv[i + 1][0] == '-') throw UsageError("the option " + word + " needs a file");
            continue;
        }
        if (i + 1 >= argc) throw UsageError("the option " + word + " needs a value");
        const std::string value = argv[++i];
        if (word == "--coord" || word == "--cv") {
            r.coordinate = wholeNumber(word, value);
        } else if (word == "--spring") {
            r.spring = positiveNumber(word, value);
            r.namd.spring = r.spring;
            r.namd.haveSpring = true;
        } else if (word == "--units") {
            if (value != "native") throw UsageError("the value \"" + value + "\" of --units is not \"native\"");
            r.nativeUnits = true;
        } else if (word == "--arg") {
            r.arg = value;
        } else if (word == "--bias") {
            r.bias = value;
        } else if (word == "--time") {
            r.columns.time = value;
        } else if (word == "--position") {
            r.columns.position = value;
        } else if (word == "--force") {
            r.columns.force = value;
        } else if (word == "--work") {
            if (r.engine == Engine::columns) {
                r.columns.work = value;
            } else if (value == "total") {
                r.totalWork = true;
            } else {
                throw UsageError("the value \"" + value + "\" of --work is not \"total\" (the work done on every moving "
                                 "coordinate, along the one chosen)");
            }
        } else if (word == "--step-fs") {
            r.columns.stepFs = positiveNumber(word, value);
            r.namd.stepFs = r.columns.stepFs;
            r.namd.haveStep = true;
        } else if (word == "--from-units") {
            readFromUnits(value, r.columns);
        } else if (word == "--config") {
            r.namdConfig = value;
        } else if (word == "--velocity") {
            r.namd.velocity = positiveNumber(word, value, true);
            r.namd.haveVelocity = true;
        } else if (word == "--direction") {
            readDirection(value, r.namd);
        } else if (word == "-o") {
            if (value.empty()) throw UsageError("the value of -o is empty: give a file name, or - for standard output");
            r.output = value;
        }
    }
    for (const std::string& f : r.files) {
        if (f == "-") throw UsageError(first + " reads files, not standard input (\"-\")");
    }
    checkComplete(r, pullx, pullf);
    return r;
}

std::string helpText() {
    return std::string(usage) + description;
}

std::string versionText() {
    return version;
}

}  // namespace pullconvert
