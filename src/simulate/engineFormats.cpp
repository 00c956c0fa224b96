#include "engineFormats.h"

namespace pullsim {

namespace {

constexpr double nmPerAngstrom = 0.1;
constexpr double kJPerKcal = 4.184;
// kcal/mol/Å to kJ/mol/nm, and kcal/mol/Å^2 to kJ/mol/nm^2.
constexpr double forceToEngine = kJPerKcal * 10;
constexpr double springToEngine = kJPerKcal * 100;

// The axis and legend lines of an xvg file, as the engine writes them for
// its pull output.
void xvgHeader(std::FILE* out, const char* title, const char* yLabel, const char* const* legends, int count) {
    std::fprintf(out,
                 "# This file was created by pulldist-simulate, a model pulling run\n"
                 "# written in the layout of the pull output of GROMACS.\n"
                 "@    title \"%s\"\n"
                 "@    xaxis  label \"Time (ps)\"\n"
                 "@    yaxis  label \"%s\"\n"
                 "@TYPE xy\n"
                 "@ view 0.15, 0.15, 0.75, 0.85\n"
                 "@ legend on\n"
                 "@ legend box on\n"
                 "@ legend loctype view\n"
                 "@ legend 0.78, 0.8\n"
                 "@ legend length 2\n",
                 title, yLabel);
    for (int i = 0; i < count; ++i) std::fprintf(out, "@ s%d legend \"%s\"\n", i, legends[i]);
}

}  // namespace

GromacsWriter::GromacsWriter(std::FILE* pullx, std::FILE* pullf, const Pulling& p)
    : pullx_(pullx), pullf_(pullf), recordPs_(p.timeStepFs * 1e-3) {
    const char* const position[] = {"1", "1 ref"};
    const char* const force[] = {"1"};
    xvgHeader(pullx_, "Pull COM", "Position (nm)", position, 2);
    xvgHeader(pullf_, "Pull force", "Force (kJ/mol/nm)", force, 1);
}

void GromacsWriter::record(const Record& r) {
    const double t = static_cast<double>(r.index) * recordPs_;
    std::fprintf(pullx_, "%.12g\t%.12g\t%.12g\n", t, r.x * nmPerAngstrom, r.lambda * nmPerAngstrom);
    std::fprintf(pullf_, "%.12g\t%.12g\n", t, r.force * forceToEngine);
}

PlumedWriter::PlumedWriter(std::FILE* colvar, const Pulling& p)
    : colvar_(colvar), recordPs_(p.timeStepFs * 1e-3), kappa_(p.spring * springToEngine) {
    std::fputs(
        "#! FIELDS time d restraint.bias restraint.force2 restraint.d_cntr restraint.d_work restraint.d_kappa "
        "restraint.work\n",
        colvar_);
}

void PlumedWriter::record(const Record& r) {
    const double t = static_cast<double>(r.index) * recordPs_;
    const double d = r.x * nmPerAngstrom;
    const double centre = r.lambda * nmPerAngstrom;
    const double pull = kappa_ * (d - centre);
    const double work = r.work * kJPerKcal;
    std::fprintf(colvar_, " %.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n", t, d, 0.5 * pull * (d - centre),
                 pull * pull, centre, work, kappa_, work);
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
