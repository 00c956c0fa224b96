// The run written as MD engines write a constant-velocity pull, in their own
// units (nm, kJ/mol, ps), so that pulldist-convert turns it back into the
// run's FR.txt. Every record is a line boundary: the centre lambda of the
// spring, the coordinate x and the force k (lambda - x) on the pulling point.
#pragma once

#include <cstdio>

#include "pullingRun.h"

namespace pullsim {

// pullx.xvg (coordinate 1 and its reference value, as with
// pull-print-ref-value = yes) and pullf.xvg (the force on coordinate 1).
class GromacsWriter : public RunSink {
public:
    GromacsWriter(std::FILE* pullx, std::FILE* pullf, const Pulling& p);
    void record(const Record& r) override;

private:
    std::FILE* pullx_;
    std::FILE* pullf_;
    double recordPs_;
};

// A COLVAR of PRINT ARG=d,restraint.* for a MOVINGRESTRAINT labelled
// restraint on the distance d.
class PlumedWriter : public RunSink {
public:
    PlumedWriter(std::FILE* colvar, const Pulling& p);
    void record(const Record& r) override;

private:
    std::FILE* colvar_;
    double recordPs_;
    double kappa_;  // kJ/mol/nm^2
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
