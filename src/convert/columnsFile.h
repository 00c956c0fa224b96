// A table of numbers in columns separated by blanks or commas (CSV), such as
// a Colvars colvars.traj: a header row, plain or after '#', names the
// columns; other '#' lines are comments, and so is a header repeated inside
// the file (colvars.traj writes it again every 1000 rows and at a restart).
// The columns of the time, the pulling reference and the force on it or the
// work done on it so far (as Colvars writes with outputAccumulatedWork) are
// chosen by 1-based number or by name; the numbers are taken as they are,
// or converted from the units --from-units names.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "textLines.h"

namespace pullconvert {

struct ColumnChoice {
    std::string time, position, force;  // a 1-based number or a header name
    std::string work;                   // the work done on lambda so far, where the table has it; "" if not
    double stepFs = 0;                  // > 0: the time column counts MD steps of this many fs
    // --from-units: the table's length and energy units, converted to
    // Angstrom and kcal/mol; empty: the numbers are taken as they are.
    std::string lengthUnit, energyUnit;
};

class ColumnsFile : public RecordReader {
public:
    ColumnsFile(const std::string& path, const ColumnChoice& choice);
    std::string name() const override { return lines_.path(); }
    Findings findings() const override;
    bool rereadable() const override;
    Units units() const override;
    TimeUnit timeUnit() const override;

private:
    bool readNext(Record& r) override;
    void split(std::string_view text);
    bool allNumbers() const;
    std::vector<std::string> names() const;
    std::size_t resolve(const std::string& choice, const char* option) const;
    void chooseColumns();
    void readRow(Record& r);
    LineReader lines_;
    ColumnChoice choice_;
    bool commas_ = false, plainHeader_ = false, headerSinceData_ = false;
    std::vector<std::string> header_;
    std::vector<std::string_view> fields_;
    std::size_t count_ = 0, time_ = 0, position_ = 0, force_ = 0, work_ = 0;
    bool haveForce_ = false, haveWork_ = false;
};

}  // namespace pullconvert
