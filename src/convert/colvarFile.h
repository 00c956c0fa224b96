// A PLUMED COLVAR file of a MOVINGRESTRAINT: `#! FIELDS time ...` names the
// columns, `#! SET min_X` / `#! SET max_X` give the domain of a periodic
// variable X. The pulling reference is the restraint's centre
// <label>.<arg>_cntr; the work integrand d(bias)/d(centre) is
// kappa (centre - arg), with kappa in <label>.<arg>_kappa, and that is the
// force on the reference.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "textLines.h"

namespace pullconvert {

class ColvarFile : public RecordSource {
public:
    // `lengths`: whether the argument must be a length (the default units),
    // which a periodic variable is not.
    ColvarFile(const std::string& path, const std::string& arg, const std::string& bias, bool lengths);
    bool next(Record& r) override;
    std::string name() const override { return lines_.path(); }
    bool endsWithoutLineEnd() const { return lines_.endedWithoutLineEnd(); }

private:
    void readFields(const std::vector<std::string_view>& words);
    void readSet(const std::vector<std::string_view>& words);
    std::size_t fieldIndex(const std::string& field, const std::string& hint) const;
    double difference(double centre, double arg) const;
    LineReader lines_;
    std::string arg_, bias_;
    bool lengths_;
    std::vector<std::string> fields_;
    std::vector<std::string_view> words_;
    std::size_t time_ = 0, value_ = 0, centre_ = 0, kappa_ = 0;
    bool periodic_ = false, haveMin_ = false, haveMax_ = false;
    double min_ = 0, max_ = 0;
    bool started_ = false;
    double lastCentre_ = 0, unwrappedCentre_ = 0;
    TimeOrder order_;
};

}  // namespace pullconvert
