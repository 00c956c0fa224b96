// The records of one GROMACS pulling run: pullx.xvg and pullf.xvg of pull
// coordinate k, matched by time (the common times when the files are written
// at different intervals). lambda is the reference value where the files hold
// it (legend "k ref", written with pull-print-ref-value = yes); otherwise, as
// GROMACS writes by default, it is recovered from the coordinate x and the
// force f = k_spring (lambda - x) of an umbrella pull: lambda = x + f/k_spring,
// with the spring constant from --spring or the run's .mdp. Such a lambda
// must move linearly in time at the pull rate; where it does not (a wrong
// spring constant, or an .mdp of another run), a warning says so.
//
// The other coordinates of the files are followed too: where they move, the
// work done on the system is the sum over the coordinates, which --work
// total puts on the lines of coordinate k (their lambda from their reference
// columns, or x + f/k with the .mdp's spring constants).
#pragma once

#include <string>
#include <vector>

#include "mdpFile.h"
#include "records.h"
#include "xvgTable.h"

namespace pullconvert {

struct GromacsChoice {
    int coordinate = 0;  // --coord; 0: the only one the files hold
    double spring = 0;   // --spring, kJ/mol/nm^2 (kJ/mol/rad^2 for an angle); 0: not given
    std::string mdp;     // the run's .mdp, "" when not given
    bool native = false;
    bool pullfByName = false;  // the pullf was found from the pullx's name
    bool totalWork = false;    // --work total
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
    double temperature() const override { return temperature_; }

private:
    bool readNext(Record& r) override;
    enum class Lambda { reference, recovered, constrained };
    // Another coordinate of the files: where its lambda comes from, and how
    // far it went.
    struct Other {
        int number = 0;
        std::size_t force = 0;        // among the chosen pullf values, with --work total
        std::size_t x = 0;            // among the chosen pullx values, where haveX
        bool haveX = false, reference = false, angle = false;
        double k = 0;                 // for lambda = x + f/k; 0: lambda = x (a constraint) or from the reference
        bool rateKnown = false;
        double rate = 0;
        double low = 0, high = 0, lambda = 0, lastForce = 0;
        bool seen = false;
        bool moves() const;
    };
    void chooseColumns(const GromacsChoice& choice);
    void chooseOthers(const GromacsChoice& choice);
    bool readX();
    bool readF();
    void followOthers(const Record& r, bool header);
    void addToFit(const Record& r);
    void checkEnds();
    void checkLine();
    double spreadAbout(double rate) const;
    XvgTable x_, f_;
    int coordinate_ = 1;
    PullCoordinate mdp_;
    bool haveMdp_ = false, angle_ = false, native_ = false, pullfByName_ = false, totalWork_ = false;
    Lambda lambda_ = Lambda::reference;
    double k_ = 0;
    double temperature_ = notGiven;
    Finding source_{FindingKind::lambdaFromReference, "", {}, {}, {}};  // how lambda is found
    std::vector<std::size_t> xColumns_, fColumns_;
    std::vector<double> xValues_, fValues_;
    std::vector<Other> others_;
    double xTime_ = 0, fTime_ = 0;
    long long xLine_ = 0, fLine_ = 0;
    bool xHeader_ = false, fHeader_ = false;
    bool haveX_ = false, haveF_ = false, done_ = false;
    long long common_ = 0;
    // The work done on every coordinate so far (--work total), kJ/mol, and
    // the chosen coordinate's lambda and force at the record before.
    double workSoFar_ = 0, lastLambda_ = 0, lastForce_ = 0;
    bool started_ = false;
    // Of each file: records, first and last time.
    long long xRecords_ = 0, fRecords_ = 0;
    double xFirst_ = 0, xLast_ = 0, fFirst_ = 0, fLast_ = 0;
    // Least squares of lambda against time, about the first record.
    double lowest_ = 0, highest_ = 0;
    double t0_ = 0, y0_ = 0, st_ = 0, sy_ = 0, stt_ = 0, sty_ = 0, syy_ = 0, tolerance2_ = 0;
    long long fitted_ = 0;
    Findings lineFindings_;
};

// The pullf of a pullx, opened; where it was found by the pullx's name, a
// file that cannot be opened is said to have been looked for that way.
XvgTable openPullf(const std::string& pullf, const std::string& foundFromPullx);

}  // namespace pullconvert
