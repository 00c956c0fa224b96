// The records of one GROMACS pulling run: pullx.xvg and pullf.xvg of pull
// coordinate k, matched by time (the common times when the files are written
// at different intervals). lambda is the reference value where the files hold
// it (legend "k ref", written with pull-print-ref-value = yes); otherwise, as
// GROMACS writes by default, it is recovered from the coordinate x and the
// force f = k_spring (lambda - x) of an umbrella pull: lambda = x + f/k_spring,
// with the spring constant from --spring or the run's .mdp. Such a lambda
// must move linearly in time at the pull rate; where it does not (a wrong
// spring constant), a warning says so.
#pragma once

#include <string>

#include "mdpFile.h"
#include "records.h"
#include "xvgTable.h"

namespace pullconvert {

struct GromacsChoice {
    int coordinate = 1;
    double spring = 0;  // --spring, kJ/mol/nm^2 (kJ/mol/rad^2 for an angle); 0: not given
    std::string mdp;    // the run's .mdp, "" when not given
    bool native = false;
};

class GromacsPairs : public RecordReader {
public:
    GromacsPairs(const std::string& pullx, const std::string& pullf, const GromacsChoice& choice);
    std::string name() const override;
    std::string placeOf(long long line) const override { return x_.path() + ": line " + std::to_string(line); }
    Findings findings() const override;
    bool rereadable() const override;
    Units units() const override;
    TimeUnit timeUnit() const override { return TimeUnit{}; }

private:
    bool readNext(Record& r) override;
    enum class Lambda { reference, recovered, constrained };
    void chooseColumns(const GromacsChoice& choice);
    bool readX();
    bool readF();
    void addToFit(const Record& r);
    void checkEnds();
    void checkLine();
    XvgTable x_, f_;
    PullCoordinate mdp_;
    bool haveMdp_ = false, angle_ = false, native_ = false;
    Lambda lambda_ = Lambda::reference;
    double k_ = 0;
    Finding source_{FindingKind::lambdaFromReference, "", {}, {}, {}};  // how lambda is found
    double xTime_ = 0, fTime_ = 0, xValues_[2] = {}, fValue_ = 0;
    long long xLine_ = 0, fLine_ = 0;
    bool xHeader_ = false, fHeader_ = false;
    bool haveX_ = false, haveF_ = false, done_ = false;
    long long common_ = 0;
    // Of each file: records, first and last time.
    long long xRecords_ = 0, fRecords_ = 0;
    double xFirst_ = 0, xLast_ = 0, fFirst_ = 0, fLast_ = 0;
    // Least squares of lambda against time, about the first record.
    double lowest_ = 0, highest_ = 0;
    double t0_ = 0, y0_ = 0, st_ = 0, sy_ = 0, stt_ = 0, sty_ = 0, syy_ = 0, tolerance2_ = 0;
    long long fitted_ = 0;
    Findings lineFindings_;
};

}  // namespace pullconvert
