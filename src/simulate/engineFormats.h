// The run written as MD engines write a constant-velocity pull, in their own
// units (nm, kJ/mol, ps), so that pulldist-convert turns it back into the
// run's FR.txt. Every record is a line boundary: the centre lambda of the
// spring, the coordinate x and the force k (lambda - x) on the pulling point.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pullingRun.h"

namespace pullsim {

enum class EngineFormat { gromacs, gromacsReference, plumed, plumedWork, colvars, amber, columns };

// The value of --format that names it.
const char* formatName(EngineFormat format);
// The format that value names, none for a name that is no format's.
std::optional<EngineFormat> formatNamed(const std::string& name);

// The files a format writes for the run, in the order it makes them: for
// GROMACS three per sweep, sweepNN.mdp, sweepNN.pullx.xvg, sweepNN.pullf.xvg.
std::vector<std::string> formatFileNames(EngineFormat format, const Pulling& p);

// Whether some format writes a file of this name, for some run.
bool isEngineFileName(const std::string& name);

// GROMACS pulls at one rate per run, so every sweep of lambda is a run of
// its own, continued from the one before (its time and state): for sweep
// NN the files sweepNN.pullx.xvg and sweepNN.pullf.xvg of coordinate 1 and
// the run's pull settings, sweepNN.mdp. As GROMACS writes by default, pullx
// holds the coordinate's value alone (pull-print-ref-value = no) and neither
// file has legends, since each holds one data set; with `referenceColumn`
// pullx holds the reference value too, as with pull-print-ref-value = yes,
// and names its two sets. The first record of a sweep is the last of the one
// before, as a run continued from a checkpoint writes it.
class GromacsWriter : public RunSink {
public:
    GromacsWriter(std::function<std::FILE*(const std::string&)> create, const Pulling& p, bool referenceColumn);
    void record(const Record& r) override;

private:
    void startSweep(const Record& first, double direction);
    void write(const Record& r);
    std::function<std::FILE*(const std::string&)> create_;
    Pulling pulling_;
    bool reference_;
    std::FILE* pullx_ = nullptr;
    std::FILE* pullf_ = nullptr;
    int sweep_ = 0, digits_ = 2;
    double direction_ = 0;
    Record previous_{};
    bool started_ = false;
    const char* timeFormat_ = "%.4f";
};

// A COLVAR of PRINT ARG=d,restraint.* for a MOVINGRESTRAINT labelled
// restraint on the distance d; without `kappa` the spring constant is not
// printed, as in PLUMED's own regression output, and the work column is the
// only way to the work.
class PlumedWriter : public RunSink {
public:
    PlumedWriter(std::FILE* colvar, const Pulling& p, bool kappa);
    void record(const Record& r) override;

private:
    std::FILE* colvar_;
    double recordPs_;
    double kappa_;  // kJ/mol/nm^2
    bool printKappa_;
};

// A Colvars colvars.traj of NAMD (Angstrom, kcal/mol): the colvar d with its
// applied force fa_d and the harmonic bias "pull" with outputCenters and
// outputAccumulatedWork, one row every `substeps` MD steps.
class ColvarsWriter : public RunSink {
public:
    ColvarsWriter(std::FILE* traj, const Pulling& p);
    void record(const Record& r) override;

private:
    std::FILE* out_;
    int stepsPerRecord_;
    long long rows_ = 0;
};

// The output of AMBER's steered MD (&smd) for one CV: time, CV, handle
// position, spring constant and work, in AMBER's fixed formats.
class AmberWriter : public RunSink {
public:
    AmberWriter(std::FILE* out, const Pulling& p);
    void record(const Record& r) override;

private:
    std::FILE* out_;
    double recordPs_, spring_;
};

// A plain table with a header: time (ps), lambda and x (Å), force (kcal/mol/Å).
class ColumnsWriter : public RunSink {
public:
    ColumnsWriter(std::FILE* out, const Pulling& p);
    void record(const Record& r) override;

private:
    std::FILE* out_;
    double recordPs_;
};

}  // namespace pullsim
