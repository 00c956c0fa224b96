// The records of one GROMACS pulling run: the reference value of coordinate
// k (legend "k ref" in pullx.xvg, written with pull-print-ref-value = yes)
// and the force on it (legend "k" in pullf.xvg), matched by time. When the
// two files are written at different intervals only their common times are
// used.
#pragma once

#include <string>

#include "records.h"
#include "xvgColumn.h"

namespace pullconvert {

class GromacsPairs : public RecordSource {
public:
    GromacsPairs(const std::string& pullx, const std::string& pullf, int coordinate);
    bool next(Record& r) override;
    std::string name() const override;
    // Warnings about the files, known at the end.
    std::string warnings() const;

private:
    void checkEnds();
    XvgColumn x_, f_;
    double xTime_ = 0, xValue_ = 0, fTime_ = 0, fValue_ = 0;
    bool haveX_ = false, haveF_ = false, done_ = false;
    long long common_ = 0;
};

}  // namespace pullconvert
