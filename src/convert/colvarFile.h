// A PLUMED COLVAR file of a MOVINGRESTRAINT: `#! FIELDS time ...` names the
// columns, `#! SET min_X` / `#! SET max_X` give the domain of a periodic
// variable X; both are written again when PLUMED opens the file again at a
// restart. The pulling reference is the restraint's centre
// <label>.<arg>_cntr. The work done on it is <label>.<arg>_work where
// printed: what PLUMED integrates at every MD step, changes of the spring
// constant included. The force on the centre, d(bias)/d(centre), is
// kappa (centre - arg) with kappa in <label>.<arg>_kappa; one of the two
// must be printed.
//
// A periodic centre that PLUMED jumps by a full turn (the schedule's next
// AT given wrapped into the domain) moves lambda only by the nearest-image
// step, but PLUMED adds the whole jump times the force to its work column;
// that step takes the work of the forces instead, and a note says so.
//
// Other arguments of the same restraint whose centres move are named: the
// work done on the system is the sum of the arguments' works, which
// <label>.work holds and --work total takes.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "textLines.h"

namespace pullconvert {

class ColvarFile : public RecordReader {
public:
    // `length`: the argument is a length in nm (written in Angstrom unless
    // `native`), which a periodic variable is not.
    ColvarFile(const std::string& path, const std::string& arg, const std::string& bias, bool length, bool native,
               bool totalWork = false);
    std::string name() const override { return lines_.path(); }
    Findings findings() const override;
    bool rereadable() const override;
    Units units() const override;
    TimeUnit timeUnit() const override { return TimeUnit{}; }

private:
    bool readNext(Record& r) override;
    bool readLine(Record& r);
    void readFields(const std::vector<std::string_view>& words);
    void readSet(const std::vector<std::string_view>& words);
    std::size_t fieldIndex(const std::string& field, const std::string& hint) const;
    bool hasField(const std::string& field) const;
    double difference(double centre, double arg) const;
    LineReader lines_;
    std::string arg_, bias_;
    bool length_, native_;
    std::vector<std::string> fields_;
    std::vector<std::string_view> words_;
    std::size_t value_ = 0, centre_ = 0, kappa_ = 0, work_ = 0;
    bool haveKappa_ = false, haveWork_ = false, totalWork_ = false;
    std::size_t total_ = 0;  // <label>.work, with --work total
    // The centres of the restraint's other arguments, and how far each went.
    struct OtherCentre {
        std::string arg;
        std::size_t field = 0;
        double low = 0, high = 0;
        bool seen = false;
    };
    std::vector<OtherCentre> others_;
    bool periodic_ = false, haveMin_ = false, haveMax_ = false;
    double min_ = 0, max_ = 0;
    bool started_ = false, headerSinceData_ = false;
    double lastCentre_ = 0, unwrappedCentre_ = 0;
    // The work column and the force at the record before, the correction the
    // full-turn jumps of the centre brought to the work column, and the first
    // such step, for the note.
    double lastWork_ = 0, lastForce_ = 0, workCorrection_ = 0;
    Finding jumps_{FindingKind::torsionWorkTaken, "", {{"count", 0}}, {}, {}};
    void takeForcesAcrossJump(Record& r, double centre, double ownWork, double work);
};

}  // namespace pullconvert
