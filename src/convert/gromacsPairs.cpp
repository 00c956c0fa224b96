#include "gromacsPairs.h"

#include <algorithm>
#include <cmath>

#include "convertError.h"
#include "convertReport.h"
#include "gromacsCoordinates.h"

namespace pullconvert {

namespace {

// Both files print the same time of a step the same way, so equal times
// read as equal numbers; the allowance only covers different printed forms.
bool sameTime(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string ps(double t) {
    return shortNumber(t) + " ps";
}

std::string span(const std::string& path, long long records, double first, double last) {
    return path + ": " + std::to_string(records) + " records from " + ps(first) + " to " + ps(last);
}

}  // namespace

XvgTable openPullf(const std::string& pullf, const std::string& foundFromPullx) {
    if (foundFromPullx.empty()) return XvgTable(pullf);
    try {
        return XvgTable(pullf);
    } catch (const InputError& e) {
        throw InputError(std::string(e.what()) + " (looked for as the pullf of " + foundFromPullx +
                         ", by its name; give --pullx X --pullf F to pair files of other names)");
    }
}

bool GromacsPairs::Other::moves() const {
    if (rateKnown) return rate != 0;
    return reference && seen && high - low > 4 * halfLastDigit(std::max(std::fabs(low), std::fabs(high)));
}

GromacsPairs::GromacsPairs(const std::string& pullx, const std::string& pullf, const GromacsChoice& choice)
    : x_(pullx),
      f_(openPullf(pullf, choice.pullfByName ? pullx : "")),
      native_(choice.native),
      pullfByName_(choice.pullfByName),
      totalWork_(choice.totalWork) {
    coordinate_ = chooseCoordinate(f_, choice.coordinate, choice.mdp);
    if (!choice.mdp.empty()) {
        mdp_ = readPullCoordinate(choice.mdp, coordinate_);
        haveMdp_ = true;
        temperature_ = runTemperature(choice.mdp);
        requirePulledAtConstantRate(mdp_);
    }
    chooseColumns(choice);
    chooseOthers(choice);
    x_.choose(xColumns_);
    f_.choose(fColumns_);
    xValues_.assign(xColumns_.size(), 0);
    fValues_.assign(fColumns_.size(), 0);
    haveX_ = readX();
    haveF_ = readF();
}

void GromacsPairs::chooseColumns(const GromacsChoice& choice) {
    const int k = coordinate_;
    const std::string name = std::to_string(k);
    if (haveMdp_) {
        angle_ = mdp_.angle();
    } else if (x_.holdsAngles() || f_.holdsAngles()) {
        if (f_.columns() > 1) {
            throw InputError(x_.path() + ": the y axis label speaks of degrees, so a coordinate is an angle; which "
                             "one the files do not say: give the run's .mdp with --mdp FILE");
        }
        angle_ = true;
    }
    const std::size_t force = forceColumn(f_, k);
    std::size_t value = 0, reference = 0;
    bool haveReference = false;
    if (!x_.legends().empty()) {
        value = namedColumn(x_, name);
        reference = legendColumn(x_, name + " ref");
        haveReference = reference < x_.legends().size();
    } else if (x_.columns() == f_.columns() && static_cast<std::size_t>(k) <= x_.columns()) {
        value = static_cast<std::size_t>(k - 1);
    } else {
        throw InputError(x_.path() + ": " + std::to_string(x_.columns()) +
                         " columns and no legends: a pullx without legends is read as one value per coordinate, as "
                         "many as its pullf has (" +
                         std::to_string(f_.columns()) +
                         "); GROMACS writes legends whenever a file has more than one column");
    }
    source_.subject = x_.path();
    if (haveReference) {
        lambda_ = Lambda::reference;
        source_.kind = FindingKind::lambdaFromReference;
        source_.numbers = {{"coordinate", static_cast<double>(k)}};
    } else if (haveMdp_ && mdp_.type == "constraint") {
        lambda_ = Lambda::constrained;
        source_.kind = FindingKind::lambdaOfConstraint;
        source_.words = {{"mdp", mdp_.file}};
    } else {
        std::string springFrom;
        if (choice.spring > 0) {
            k_ = choice.spring;
            springFrom = "--spring";
        } else if (haveMdp_ && mdp_.onSpring()) {
            k_ = mdp_.k;
            springFrom = mdp_.file;
        } else {
            throw InputError(x_.path() + ": no reference column \"" + name + " ref\" (GROMACS writes it with "
                             "pull-print-ref-value = yes, and not by default): lambda is recovered from the "
                             "coordinate and the force, lambda = x + f/k, given the spring constant: --spring K "
                             "(kJ/mol/nm^2, as pull-coord" + name + "-k) or the run's .mdp with --mdp FILE" +
                             (haveMdp_ ? " (" + mdp_.file + " sets no " + mdp_.prefix + "k)" : ""));
        }
        lambda_ = Lambda::recovered;
        source_.kind = FindingKind::lambdaRecovered;
        source_.numbers = {{"k", k_}, {"angle", angle_ ? 1.0 : 0.0}};
        source_.words = {{"springFrom", springFrom}, {"prefix", mdp_.prefix}};
    }
    xColumns_ = haveReference ? std::vector<std::size_t>{value, reference} : std::vector<std::size_t>{value};
    fColumns_ = {force};
}

// The other coordinates: their force, and their lambda where the files or
// the .mdp give it.
void GromacsPairs::chooseOthers(const GromacsChoice& choice) {
    for (int j : coordinatesIn(f_)) {
        if (j == coordinate_) continue;
        Other o;
        o.number = j;
        const std::string name = std::to_string(j);
        // Whether another coordinate moves is told by its reference column or
        // its .mdp rate; its force and x are read only for --work total.
        if (totalWork_) {
            o.force = fColumns_.size();
            fColumns_.push_back(forceColumn(f_, j));
        }
        std::size_t value = x_.columns();
        if (!x_.legends().empty()) {
            const std::size_t reference = legendColumn(x_, name + " ref");
            if (reference < x_.legends().size()) {
                o.haveX = o.reference = true;
                o.x = xColumns_.size();
                xColumns_.push_back(reference);
            }
            value = legendColumn(x_, name);
            if (value == x_.legends().size()) value = x_.columns();
        } else if (static_cast<std::size_t>(j) <= x_.columns()) {
            value = static_cast<std::size_t>(j - 1);
        }
        if (haveMdp_) {
            const PullCoordinate p = readPullCoordinate(choice.mdp, j);
            o.rateKnown = true;
            o.rate = p.rate;
            o.angle = p.angle();
            const bool spring = p.onSpring();
            if (totalWork_ && !o.reference && value < x_.columns() && (spring || p.type == "constraint")) {
                o.haveX = true;
                o.k = spring ? p.k : 0;
                o.x = xColumns_.size();
                xColumns_.push_back(value);
            }
        }
        if (totalWork_ && !o.haveX && !(o.rateKnown && o.rate == 0)) {
            throw InputError(f_.path() + ": --work total needs lambda of coordinate " + name + " as well: its column \"" +
                             name + " ref\" (pull-print-ref-value = yes) or, with the run's .mdp, pull-coord" + name +
                             "-k");
        }
        others_.push_back(o);
    }
}

std::string GromacsPairs::name() const {
    return x_.path() + " + " + f_.path();
}

bool GromacsPairs::rereadable() const {
    return x_.regularFile() && f_.regularFile();
}

Units GromacsPairs::units() const {
    Units u = gromacsUnits(angle_, native_);
    u.workOfAllCoordinates = totalWork_;
    return u;
}

bool GromacsPairs::readX() {
    bool header = false;
    if (!x_.next(xTime_, xValues_.data(), xLine_, header)) return false;
    xHeader_ = xHeader_ || header;
    if (xRecords_++ == 0) xFirst_ = xTime_;
    xLast_ = xTime_;
    return true;
}

bool GromacsPairs::readF() {
    bool header = false;
    if (!f_.next(fTime_, fValues_.data(), fLine_, header)) return false;
    fHeader_ = fHeader_ || header;
    if (fRecords_++ == 0) fFirst_ = fTime_;
    fLast_ = fTime_;
    return true;
}

// Each other coordinate's lambda, how far it went and, with --work total, the
// work done on it by the trapezoid rule, added to the chosen one's. No step
// is taken across a header (a restart), whose record the restart merging
// puts in place.
void GromacsPairs::followOthers(const Record& r, bool header) {
    const bool step = started_ && !header;
    if (totalWork_ && step) {
        workSoFar_ += 0.5 * (lastForce_ + r.force) * (r.position - lastLambda_) / (angle_ ? degreesPerRadian : 1);
    }
    for (Other& o : others_) {
        if (!o.haveX) continue;
        const double f = totalWork_ ? fValues_[o.force] : 0;
        const double x = xValues_[o.x];
        const double lambda = o.reference || o.k == 0 ? x : x + f / o.k * (o.angle ? degreesPerRadian : 1);
        if (totalWork_ && step && o.seen) {
            workSoFar_ += 0.5 * (o.lastForce + f) * (lambda - o.lambda) / (o.angle ? degreesPerRadian : 1);
        }
        if (!o.seen) o.low = o.high = lambda;
        o.low = std::min(o.low, lambda);
        o.high = std::max(o.high, lambda);
        o.lambda = lambda;
        o.lastForce = f;
        o.seen = true;
    }
    lastLambda_ = r.position;
    lastForce_ = r.force;
    started_ = true;
}

bool GromacsPairs::readNext(Record& r) {
    while (haveX_ && haveF_) {
        if (sameTime(xTime_, fTime_)) {
            r = Record{};
            r.time = xTime_;
            r.value = xValues_[0];
            r.force = fValues_[0];
            r.line = xLine_;
            r.afterHeader = xHeader_ || fHeader_;
            xHeader_ = fHeader_ = false;
            switch (lambda_) {
                case Lambda::reference:
                    r.position = xValues_[1];
                    break;
                case Lambda::constrained:
                    r.position = xValues_[0];
                    break;
                case Lambda::recovered:
                    r.position = xValues_[0] + fValues_[0] / k_ * (angle_ ? degreesPerRadian : 1);
                    break;
            }
            if (lambda_ == Lambda::recovered) {
                r.spring = k_;
            } else if (lambda_ == Lambda::reference && haveMdp_ && mdp_.haveK) {
                r.spring = mdp_.k;
            }
            followOthers(r, r.afterHeader);
            if (totalWork_) r.work = workSoFar_;
            addToFit(r);
            ++common_;
            haveX_ = readX();
            haveF_ = readF();
            return true;
        }
        if (xTime_ < fTime_) {
            haveX_ = readX();
        } else {
            haveF_ = readF();
        }
    }
    if (!done_) {
        // Read the longer file to its end, so that both spans are known.
        while (readX()) {
        }
        while (readF()) {
        }
        done_ = true;
        checkEnds();
        checkLine();
    }
    return false;
}

void GromacsPairs::addToFit(const Record& r) {
    if (fitted_++ == 0) {
        t0_ = r.time;
        y0_ = lowest_ = highest_ = r.position;
    }
    lowest_ = std::min(lowest_, r.position);
    highest_ = std::max(highest_, r.position);
    const double t = r.time - t0_, y = r.position - y0_;
    st_ += t;
    sy_ += y;
    stt_ += t * t;
    sty_ += t * y;
    syy_ += y * y;
    const double scale = angle_ ? degreesPerRadian : 1;
    const double tolerance = lambda_ == Lambda::recovered
                                 ? halfLastDigit(r.value) + halfLastDigit(r.force) / k_ * scale
                                 : halfLastDigit(r.position);
    tolerance2_ += tolerance * tolerance;
}

// The RMS distance of lambda from the line of slope `rate` through the means.
double GromacsPairs::spreadAbout(double rate) const {
    const double n = static_cast<double>(fitted_);
    const double ys = syy_ - 2 * rate * sty_ + rate * rate * stt_;
    const double mean = (sy_ - rate * st_) / n;
    return std::sqrt(std::max(0.0, ys / n - mean * mean));
}

// lambda of a constant-velocity pull lies on a straight line in time: at the
// .mdp's rate where it is given, otherwise at the rate that fits best. The
// spread about that line is compared with what the printed digits allow;
// lambda on a straight line at another rate than the .mdp's is a .mdp of
// another run, one off its line a spring constant of another run.
void GromacsPairs::checkLine() {
    if (fitted_ < 3) return;
    const double n = static_cast<double>(fitted_);
    const double timeSpread = stt_ - st_ * st_ / n;
    const double fittedRate = timeSpread > 0 ? (sty_ - st_ * sy_ / n) / timeSpread : 0;
    const double allowed = 3 * std::sqrt(tolerance2_ / n) + 1e-12 * std::fabs(y0_);
    if (!haveMdp_ && highest_ - lowest_ <= allowed) {
        throw InputError(name() + ": lambda (" + describe(source_) +
                         ") does not move: a run whose reference does not move carries no pulling work (an umbrella "
                         "window); umbrella windows are analysed by WHAM, as gmx wham does");
    }
    const double rate = haveMdp_ ? mdp_.rate : fittedRate;
    const double spread = spreadAbout(rate);
    if (spread <= allowed) return;
    const double angle = angle_ ? 1.0 : 0.0;
    if (haveMdp_ && spreadAbout(fittedRate) <= allowed) {
        lineFindings_.push_back({FindingKind::rateAgainstMdp,
                                 name(),
                                 {{"fitted", fittedRate}, {"rate", rate}, {"spread", spread}, {"allowed", allowed},
                                  {"angle", angle}},
                                 {{"prefix", mdp_.prefix}, {"mdp", mdp_.file}},
                                 {}});
        return;
    }
    if (lambda_ != Lambda::recovered) return;
    Finding f = source_;
    f.kind = FindingKind::lambdaOffLine;
    f.subject = name();
    f.numbers.insert({{"rate", rate}, {"spread", spread}, {"allowed", allowed}});
    f.words["rateFrom"] = haveMdp_ ? "mdp" : "fit";
    lineFindings_.push_back(f);
}

// Files of one run start and end together, up to one record interval of the
// sparser file when the two are written at different intervals.
void GromacsPairs::checkEnds() {
    const std::string spans = span(x_.path(), xRecords_, xFirst_, xLast_) + "; " +
                              span(f_.path(), fRecords_, fFirst_, fLast_);
    if (common_ == 0) {
        throw InputError(x_.path() + " and " + f_.path() + " have no time in common (" + spans +
                         "): they are not of the same run");
    }
    auto interval = [](long long n, double first, double last) {
        return n < 2 ? 0 : (last - first) / static_cast<double>(n - 1);
    };
    const double allowance =
        std::max(interval(xRecords_, xFirst_, xLast_), interval(fRecords_, fFirst_, fLast_)) * (1 - 1e-9);
    const bool startsApart = !sameTime(xFirst_, fFirst_) && std::fabs(xFirst_ - fFirst_) >= allowance;
    const bool endsApart = !sameTime(xLast_, fLast_) && std::fabs(xLast_ - fLast_) >= allowance;
    if (startsApart || endsApart) {
        throw InputError(x_.path() + " and " + f_.path() + (endsApart ? " end" : " start") +
                         " at different times, so one is cut short or they are of different runs (" + spans + ")");
    }
}

Findings GromacsPairs::findings() const {
    Findings found{source_};
    if (pullfByName_) found.push_back({FindingKind::pullfByName, x_.path(), {}, {{"pullf", f_.path()}}, {}});
    for (const XvgTable* t : {&x_, &f_}) {
        for (const Finding& f : t->separatorFindings()) found.push_back(f);
    }
    std::vector<double> moving;
    for (const Other& o : others_) {
        if (o.moves()) moving.push_back(o.number);
    }
    if (totalWork_) found.push_back(coordinatesFinding(FindingKind::totalWork, name(), coordinate_, moving));
    for (const XvgTable* t : {&x_, &f_}) {
        for (const Finding& f : t->findings()) found.push_back(f);
    }
    if (!totalWork_ && !moving.empty()) {
        found.push_back(coordinatesFinding(FindingKind::otherCoordinatesMove, name(), coordinate_, moving));
    }
    for (const Finding& f : lineFindings_) found.push_back(f);
    return found;
}

}  // namespace pullconvert
