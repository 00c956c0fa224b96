#include "colvarFile.h"

#include <algorithm>
#include <cmath>

#include "convertError.h"

namespace pullconvert {

namespace {

// A bound of a periodic domain as PLUMED prints it: a number, or a multiple
// of pi ("-pi", "pi", "2pi", "2*pi").
bool readBound(std::string_view text, double& value) {
    if (readNumber(text, value)) return true;
    if (text.size() < 2 || text.substr(text.size() - 2) != "pi") return false;
    std::string_view factor = text.substr(0, text.size() - 2);
    if (!factor.empty() && factor.back() == '*') factor.remove_suffix(1);
    double f = 1;
    if (factor == "-") {
        f = -1;
    } else if (!factor.empty() && factor != "+" && !readNumber(factor, f)) {
        return false;
    }
    value = f * M_PI;
    return true;
}

std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
    return list;
}

}  // namespace

ColvarFile::ColvarFile(const std::string& path, const std::string& arg, const std::string& bias, bool length,
                       bool native, bool totalWork)
    : lines_(path), arg_(arg), bias_(bias), length_(length), native_(native), totalWork_(totalWork) {
    // The header, up to the first record: the fields and the domain are
    // known before the units are asked for.
    Record first;
    if (!readLine(first)) {
        if (fields_.empty()) throw InputError(lines_.path() + ": no #! FIELDS line: not a COLVAR file");
        throw InputError(lines_.path() + ": no records to convert");
    }
    holdFirst(first);
}

void ColvarFile::readFields(const std::vector<std::string_view>& words) {
    // words: "#!", "FIELDS", names...
    if (words.size() < 3) throw InputError(lines_.where() + "the #! FIELDS line names no fields");
    fields_.assign(words.begin() + 2, words.end());
    if (fields_.front() != "time") {
        throw InputError(lines_.where() + "the #! FIELDS line does not start with the time, but with " +
                         quoted(fields_.front()));
    }
    // A new header starts the domain afresh; its SET lines follow it.
    periodic_ = haveMin_ = haveMax_ = false;
    const std::string print = "; PRINT ARG=" + arg_ + "," + bias_ + ".* prints it)";
    value_ = fieldIndex(arg_, " (the collective variable given with --arg)");
    centre_ = fieldIndex(bias_ + "." + arg_ + "_cntr", " (the centre of the MOVINGRESTRAINT given with --bias" + print);
    const std::string kappa = bias_ + "." + arg_ + "_kappa", work = bias_ + "." + arg_ + "_work";
    haveKappa_ = hasField(kappa);
    haveWork_ = hasField(work);
    if (!haveKappa_ && !haveWork_) {
        throw InputError(lines_.where() + "neither \"" + work + "\" (the work on the centre) nor \"" + kappa +
                         "\" (the spring constant) is a field, and one of them is needed" + print.substr(1) +
                         "; the fields are: " + listed(fields_));
    }
    if (haveKappa_) kappa_ = fieldIndex(kappa, "");
    if (haveWork_) work_ = fieldIndex(work, "");
    if (totalWork_) total_ = fieldIndex(bias_ + ".work", " (the work on all arguments of the restraint, which --work total takes)");
    const std::string start = bias_ + ".", end = "_cntr";
    others_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const std::string& f = fields_[i];
        if (i == centre_ || f.size() <= start.size() + end.size() || f.compare(0, start.size(), start) != 0 ||
            f.compare(f.size() - end.size(), end.size(), end) != 0) {
            continue;
        }
        OtherCentre o;
        o.arg = f.substr(start.size(), f.size() - start.size() - end.size());
        o.field = i;
        others_.push_back(o);
    }
}

bool ColvarFile::hasField(const std::string& field) const {
    for (const std::string& f : fields_) {
        if (f == field) return true;
    }
    return false;
}

std::size_t ColvarFile::fieldIndex(const std::string& field, const std::string& hint) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == field) return i;
    }
    throw InputError(lines_.where() + "no field \"" + field + "\"" + hint + "; the fields are: " + listed(fields_));
}

void ColvarFile::readSet(const std::vector<std::string_view>& words) {
    // words: "#!", "SET", name, value
    if (words.size() != 4) {
        throw InputError(lines_.where() + "a #! SET line holds a name and a value, as in #! SET min_phi -pi");
    }
    const bool isMin = words[2] == "min_" + arg_;
    const bool isMax = words[2] == "max_" + arg_;
    if (!isMin && !isMax) return;
    double bound = 0;
    if (!readBound(words[3], bound)) {
        throw InputError(lines_.where() + "the bound " + quoted(words[3]) + " of " + std::string(words[2]) +
                         " is neither a number nor a multiple of pi");
    }
    (isMin ? min_ : max_) = bound;
    (isMin ? haveMin_ : haveMax_) = true;
    periodic_ = haveMin_ && haveMax_;
    if (periodic_ && !(max_ > min_)) {
        throw InputError(lines_.where() + "the domain of " + arg_ + " is empty: max_ must lie above min_");
    }
    if (periodic_ && length_) {
        throw InputError(lines_.where() + arg_ + " is periodic, so its values are not lengths: leave out --length");
    }
}

// centre - arg; for a periodic variable the nearest image, in
// [-period/2, period/2).
double ColvarFile::difference(double centre, double arg) const {
    const double d = centre - arg;
    if (!periodic_) return d;
    const double period = max_ - min_;
    return d - period * std::floor(d / period + 0.5);
}

bool ColvarFile::readLine(Record& r) {
    std::string_view line;
    while (lines_.next(line)) {
        splitWords(line, words_);
        if (words_.empty()) continue;
        if (words_[0].front() == '#') {
            if (started_) headerSinceData_ = true;
            if (words_[0] == "#!" && words_.size() >= 2 && words_[1] == "FIELDS") readFields(words_);
            if (words_[0] == "#!" && words_.size() >= 2 && words_[1] == "SET") readSet(words_);
            continue;
        }
        if (fields_.empty()) {
            throw InputError(lines_.where() +
                             "data before the #! FIELDS line that names the columns: is this a COLVAR file?");
        }
        if (words_.size() != fields_.size()) {
            throw InputError(lines_.where() + "the row has " + std::to_string(words_.size()) +
                             " fields, but #! FIELDS names " + std::to_string(fields_.size()) + " (a line cut short?)");
        }
        r = Record{};
        r.time = finiteNumber(words_[0], lines_, "time");
        r.value = finiteNumber(words_[value_], lines_, arg_);
        const double centre = finiteNumber(words_[centre_], lines_, fields_[centre_]);
        if (haveKappa_) {
            r.spring = finiteNumber(words_[kappa_], lines_, fields_[kappa_]);
            r.force = r.spring * difference(centre, r.value);
        }
        const double work = haveWork_ ? finiteNumber(words_[work_], lines_, fields_[work_]) : 0;
        const double base = totalWork_ ? finiteNumber(words_[total_], lines_, fields_[total_]) : work;
        if (haveWork_ || totalWork_) r.work = base + workCorrection_;
        for (OtherCentre& o : others_) {
            const double c = finiteNumber(words_[o.field], lines_, fields_[o.field]);
            o.low = o.seen ? std::min(o.low, c) : c;
            o.high = o.seen ? std::max(o.high, c) : c;
            o.seen = true;
        }
        // A periodic centre may be printed wrapped into its domain; lambda
        // follows it continuously.
        if (started_ && !headerSinceData_ && periodic_ && (haveWork_ || totalWork_)) {
            takeForcesAcrossJump(r, centre, work, base);
        }
        unwrappedCentre_ = started_ ? unwrappedCentre_ + difference(centre, lastCentre_) : centre;
        lastCentre_ = centre;
        lastWork_ = work;
        lastForce_ = r.force;

        r.position = unwrappedCentre_;
        // xi beside lambda, on the same side of the domain's boundary.
        if (periodic_) r.value = r.position - difference(centre, r.value);
        r.line = lines_.lineNumber();
        r.afterHeader = headerSinceData_;
        headerSinceData_ = false;
        started_ = true;
        return true;
    }
    return false;
}

// The step from the record before to this one, where the printed centre
// jumps by a full turn: its work by the trapezoid rule of the forces, and
// the work column corrected from here on by what it counted too much.
void ColvarFile::takeForcesAcrossJump(Record& r, double centre, double ownWork, double work) {
    const double image = difference(centre, lastCentre_);
    if (!(std::fabs(centre - lastCentre_ - image) > 0.5 * (max_ - min_))) return;
    const std::string field = bias_ + "." + arg_ + "_cntr";
    if (!haveKappa_) {
        throw InputError(lines_.where() + "the centre " + field + " jumps by a full turn, from " +
                         shortNumber(lastCentre_) + " to " + shortNumber(centre) +
                         ", and PLUMED's work column counts the jump as if the centre had moved across the domain; "
                         "print " + bias_ + "." + arg_ + "_kappa as well (PRINT ARG=" + arg_ + "," + bias_ +
                         ".*) so that the forces' work can be taken for that step");
    }
    if (!haveWork_) {
        throw InputError(lines_.where() + "the centre " + field + " jumps by a full turn, and the total work " + bias_ +
                         ".work counts the jump; print " + bias_ + "." + arg_ +
                         "_work as well, so that what it counted there can be taken out");
    }
    const double forceWork = 0.5 * (lastForce_ + r.force) * image;
    const double columnWork = ownWork - lastWork_;
    workCorrection_ += forceWork - columnWork;
    r.work = work + workCorrection_;
    if (jumps_.numbers["count"]++ == 0) {
        jumps_.subject = lines_.path();
        jumps_.numbers.insert({{"line", static_cast<double>(lines_.lineNumber())},
                               {"from", lastCentre_},
                               {"to", centre},
                               {"columnWork", columnWork},
                               {"forceWork", forceWork}});
        jumps_.words = {{"field", field}};
    }
}

bool ColvarFile::readNext(Record& r) {
    return readLine(r);
}

bool ColvarFile::rereadable() const {
    return lines_.regularFile();
}

Units ColvarFile::units() const {
    Units u;
    u.energyDivisor = native_ ? 1 : kJPerKcal;
    u.energy = native_ ? "kJ/mol" : "kcal/mol";
    if (length_ && !native_) {
        u.positionFactor = 10;
        u.coordinate = "Angstrom";
    } else {
        u.positionFactor = 1;
        u.coordinate = length_ ? "nm" : periodic_ ? "radians" : "the unit of " + arg_ + " in the COLVAR";
    }
    u.forceDivisor = u.energyDivisor * u.positionFactor;
    u.springDivisor = u.forceDivisor * u.positionFactor;
    u.workOfAllCoordinates = totalWork_;
    return u;
}

Findings ColvarFile::findings() const {
    Findings found{{FindingKind::colvarSource,
                    lines_.path(),
                    {{"fromWork", haveWork_ || totalWork_ ? 1.0 : 0.0},
                     {"ownUnit", !length_ && !periodic_ && !native_ ? 1.0 : 0.0}},
                    {{"bias", bias_}, {"arg", arg_}, {"workField", fields_[totalWork_ ? total_ : work_]}},
                    {}}};
    std::string moving;
    for (const OtherCentre& o : others_) {
        if (o.high > o.low) moving += (moving.empty() ? "" : ", ") + o.arg;
    }
    const std::map<std::string, std::string> words{{"name", "argument"}, {"option", "--arg"}, {"chosen", arg_},
                                                   {"others", moving}};
    if (totalWork_) found.push_back({FindingKind::totalWork, lines_.path(), {}, words, {}});
    if (!totalWork_ && !moving.empty()) found.push_back({FindingKind::otherCoordinatesMove, lines_.path(), {}, words, {}});
    if (jumps_.numbers.at("count") > 0) found.push_back(jumps_);
    for (const Finding& f : lines_.findings()) found.push_back(f);
    return found;
}

}  // namespace pullconvert
