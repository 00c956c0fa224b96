#include "engineFormats.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pullsim {

namespace {

constexpr double nmPerAngstrom = 0.1;
constexpr double kJPerKcal = 4.184;
// kcal/mol/Å to kJ/mol/nm, and kcal/mol/Å^2 to kJ/mol/nm^2.
constexpr double forceToEngine = kJPerKcal * 10;
constexpr double springToEngine = kJPerKcal * 100;

// The header GROMACS writes for its pull output: comments, then title and
// axis labels; the legend lines only for a file of several data sets.
void xvgHeader(std::FILE* out, const char* title, const char* yLabel, const std::vector<const char*>& legends) {
    std::fprintf(out,
                 "# This file was created by pulldist-simulate, a model pulling run\n"
                 "# written in the layout of the pull output of GROMACS.\n"
                 "@    title \"%s\"\n"
                 "@    xaxis  label \"Time (ps)\"\n"
                 "@    yaxis  label \"%s\"\n"
                 "@TYPE xy\n",
                 title, yLabel);
    if (legends.size() < 2) return;
    std::fputs(
        "@ view 0.15, 0.15, 0.75, 0.85\n@ legend on\n@ legend box on\n@ legend loctype view\n@ legend 0.78, 0.8\n"
        "@ legend length 2\n",
        out);
    for (std::size_t i = 0; i < legends.size(); ++i) std::fprintf(out, "@ s%zu legend \"%s\"\n", i, legends[i]);
}

// The sweeps of a run are numbered with at least two digits, all of the
// same width.
int sweepDigits(const Pulling& p) {
    return std::max(2, static_cast<int>(std::to_string(2 * p.cycles).size()));
}

std::string sweepBase(int sweep, int digits) {
    char name[32];
    std::snprintf(name, sizeof name, "sweep%0*d", digits, sweep);
    return name;
}

const char* const sweepFileEnds[] = {".mdp", ".pullx.xvg", ".pullf.xvg"};

const struct {
    EngineFormat format;
    const char* name;
    const char* file;  // the one file it writes, or nullptr for the sweeps
} formats[] = {{EngineFormat::gromacs, "gromacs", nullptr},      {EngineFormat::gromacsReference, "gromacs-ref", nullptr},
               {EngineFormat::plumed, "plumed", "COLVAR"},       {EngineFormat::plumedWork, "plumed-work", "COLVAR"},
               {EngineFormat::colvars, "colvars", "colvars.traj"}, {EngineFormat::amber, "amber", "nfe-smd.txt"},
               {EngineFormat::columns, "columns", "columns.dat"}};

}  // namespace

const char* formatName(EngineFormat format) {
    for (const auto& f : formats) {
        if (f.format == format) return f.name;
    }
    return "";
}

std::optional<EngineFormat> formatNamed(const std::string& name) {
    for (const auto& f : formats) {
        if (name == f.name) return f.format;
    }
    return std::nullopt;
}

std::vector<std::string> formatFileNames(EngineFormat format, const Pulling& p) {
    for (const auto& f : formats) {
        if (f.format == format && f.file) return {f.file};
    }
    std::vector<std::string> names;
    const int digits = sweepDigits(p);
    for (int sweep = 1; sweep <= 2 * p.cycles; ++sweep) {
        for (const char* end : sweepFileEnds) names.push_back(sweepBase(sweep, digits) + end);
    }
    return names;
}

bool isEngineFileName(const std::string& name) {
    for (const auto& f : formats) {
        if (f.file && name == f.file) return true;
    }
    if (name.rfind("sweep", 0) != 0) return false;
    std::size_t digits = 0;
    while (5 + digits < name.size() && name[5 + digits] >= '0' && name[5 + digits] <= '9') ++digits;
    if (digits < 2) return false;
    const std::string end = name.substr(5 + digits);
    for (const char* e : sweepFileEnds) {
        if (end == e) return true;
    }
    return false;
}

GromacsWriter::GromacsWriter(std::function<std::FILE*(const std::string&)> create, const Pulling& p,
                             bool referenceColumn)
    : create_(std::move(create)), pulling_(p), reference_(referenceColumn) {
    digits_ = sweepDigits(p);
    // GROMACS prints the time with four decimals; a record interval those
    // cannot show is printed in full.
    const double tenThousandths = p.timeStepFs * 10;
    if (std::fabs(tenThousandths - std::round(tenThousandths)) > 1e-9) timeFormat_ = "%.12g";
}

void GromacsWriter::startSweep(const Record& first, double direction) {
    ++sweep_;
    direction_ = direction;
    const std::string base = sweepBase(sweep_, digits_);
    std::FILE* mdp = create_(base + ".mdp");
    const double dtPs = pulling_.timeStepFs / pulling_.substeps * 1e-3;
    std::fprintf(mdp,
                 "; sweep %d of a model pulling run by pulldist-simulate, as a GROMACS run of its own\n"
                 "integrator               = sd\n"
                 "dt                       = %.12g\n"
                 "tinit                    = %.12g\n"
                 "pull                     = yes\n"
                 "pull-ncoords             = 1\n"
                 "pull-print-ref-value     = %s\n"
                 "pull-coord1-type         = umbrella\n"
                 "pull-coord1-geometry     = distance\n"
                 "pull-coord1-start        = no\n"
                 "pull-coord1-init         = %.12g\n"
                 "pull-coord1-rate         = %.12g     ; nm/ps\n"
                 "pull-coord1-k            = %.12g     ; kJ mol^-1 nm^-2\n"
                 "pull-nstxout             = %d\n"
                 "pull-nstfout             = %d\n",
                 sweep_, dtPs, static_cast<double>(first.index) * pulling_.timeStepFs * 1e-3, reference_ ? "yes" : "no",
                 first.lambda * nmPerAngstrom, direction * sweepSpeed(pulling_, direction > 0) * 1e-4, pulling_.spring * springToEngine,
                 pulling_.substeps, pulling_.substeps);
    pullx_ = create_(base + ".pullx.xvg");
    pullf_ = create_(base + ".pullf.xvg");
    xvgHeader(pullx_, "Pull COM", "Position (nm)",
              reference_ ? std::vector<const char*>{"1", "1 ref"} : std::vector<const char*>{"1"});
    xvgHeader(pullf_, "Pull force", "Force (kJ/mol/nm)", {"1"});
}

void GromacsWriter::write(const Record& r) {
    const double t = static_cast<double>(r.index) * pulling_.timeStepFs * 1e-3;
    std::fprintf(pullx_, timeFormat_, t);
    std::fprintf(pullf_, timeFormat_, t);
    if (reference_) {
        std::fprintf(pullx_, "\t%.12g\t%.12g\n", r.x * nmPerAngstrom, r.lambda * nmPerAngstrom);
    } else {
        std::fprintf(pullx_, "\t%.12g\n", r.x * nmPerAngstrom);
    }
    std::fprintf(pullf_, "\t%.12g\n", r.force * forceToEngine);
}

// A sweep ends where lambda turns; the record at the turn starts the next.
void GromacsWriter::record(const Record& r) {
    if (started_) {
        const double direction = r.lambda > previous_.lambda ? 1 : -1;
        if (direction != direction_) {
            startSweep(previous_, direction);
            write(previous_);
        }
        write(r);
    }
    previous_ = r;
    started_ = true;
}

PlumedWriter::PlumedWriter(std::FILE* colvar, const Pulling& p, bool kappa)
    : colvar_(colvar), recordPs_(p.timeStepFs * 1e-3), kappa_(p.spring * springToEngine), printKappa_(kappa) {
    std::fprintf(colvar_, "#! FIELDS time d restraint.bias restraint.force2 restraint.d_cntr restraint.d_work %s"
                          "restraint.work\n",
                 kappa ? "restraint.d_kappa " : "");
}

void PlumedWriter::record(const Record& r) {
    const double t = static_cast<double>(r.index) * recordPs_;
    const double d = r.x * nmPerAngstrom;
    const double centre = r.lambda * nmPerAngstrom;
    const double pull = kappa_ * (d - centre);
    const double work = r.work * kJPerKcal;
    std::fprintf(colvar_, " %.12g %.12g %.12g %.12g %.12g %.12g", t, d, 0.5 * pull * (d - centre), pull * pull, centre,
                 work);
    if (printKappa_) std::fprintf(colvar_, " %.12g", kappa_);
    std::fprintf(colvar_, " %.12g\n", work);
}

ColvarsWriter::ColvarsWriter(std::FILE* traj, const Pulling& p) : out_(traj), stepsPerRecord_(p.substeps) {}

void ColvarsWriter::record(const Record& r) {
    // Colvars writes its header row at the first step and every 1000 rows.
    if (rows_++ % 1000 == 0) {
        std::fputs("# step        d                     fa_d                  x0_d                  "
                   "E_pull                W_pull               \n",
                   out_);
    }
    const double energy = 0.5 * r.force * (r.lambda - r.x);
    std::fprintf(out_, "%12lld  %21.14e  %21.14e  %21.14e  %21.14e  %21.14e\n", r.index * stepsPerRecord_, r.x,
                 r.force, r.lambda, energy, r.work);
}

AmberWriter::AmberWriter(std::FILE* out, const Pulling& p)
    : out_(out), recordPs_(p.timeStepFs * 1e-3), spring_(p.spring) {
    std::fputs("#\n# MD time (ps), CV, handle_position, spring_constant, work\n#\n", out_);
}

void AmberWriter::record(const Record& r) {
    std::fprintf(out_, "%12.4f %16.8f %16.8f %16.8f %16.8f\n", static_cast<double>(r.index) * recordPs_, r.x, r.lambda,
                 spring_, r.work);
}

ColumnsWriter::ColumnsWriter(std::FILE* out, const Pulling& p) : out_(out), recordPs_(p.timeStepFs * 1e-3) {
    std::fputs(
        "# pulldist-simulate: time in ps, lambda (the centre of the spring) and x in Angstrom,\n"
        "# force k (lambda - x) on the pulling point in kcal/mol/Angstrom\n"
        "# time lambda x force\n",
        out_);
}

void ColumnsWriter::record(const Record& r) {
    std::fprintf(out_, "%.12g %.12g %.12g %.12g\n", static_cast<double>(r.index) * recordPs_, r.lambda, r.x, r.force);
}

}  // namespace pullsim
