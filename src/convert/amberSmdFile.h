// The output of AMBER's steered MD (the &smd namelist of its NFE module):
// after the header "# MD time (ps), CV, handle_position, spring_constant,
// work", each row holds the time in ps, the value of every CV, then every
// CV's handle position (the pulling reference lambda), then every CV's
// spring constant, then the work done so far on all of them together, in
// Angstrom (radians for angles) and kcal/mol. The restraint is
// U = k/2 (cv - lambda)^2, so the force on the handle is k (lambda - cv).
// With one CV the work column gives each step's work; with several it is
// their sum, and the chosen CV's force is taken (the sum of all forces
// checked against the column), or with --work total the column itself: the
// work done on all CVs, along the chosen one's handle.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "textLines.h"

namespace pullconvert {

class AmberSmdFile : public RecordReader {
public:
    // `cv` 0: the only CV of the file.
    AmberSmdFile(const std::string& path, int cv, bool totalWork = false);
    std::string name() const override { return lines_.path(); }
    Findings findings() const override;
    bool rereadable() const override;
    Units units() const override;
    TimeUnit timeUnit() const override { return TimeUnit{}; }

private:
    bool readNext(Record& r) override;
    void readRow(Record& r);
    LineReader lines_;
    int cv_;
    bool totalWork_;
    std::size_t cvs_ = 0;
    std::vector<double> lowHandle_, highHandle_;
    std::vector<std::string_view> words_;
    std::vector<double> previousHandle_, previousForce_;
    double previousWork_ = 0, forceWork_ = 0, columnWork_ = 0, grossWork_ = 0;
    bool started_ = false, headerSinceData_ = false;
};

}  // namespace pullconvert
