#include "gromacsPairs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "convertError.h"

namespace pullconvert {

namespace {

// Both files print the same time of a step the same way, so equal times
// read as equal numbers; the allowance only covers different printed forms.
bool sameTime(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string ps(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g ps", t);
    return text;
}

std::string span(const XvgColumn& c) {
    return c.path() + ": " + std::to_string(c.records()) + " records from " + ps(c.firstTime()) + " to " +
           ps(c.lastTime());
}

}  // namespace

GromacsPairs::GromacsPairs(const std::string& pullx, const std::string& pullf, int coordinate)
    : x_(pullx, std::to_string(coordinate) + " ref",
         "; the reference value is written with pull-print-ref-value = yes, and --coord chooses the coordinate"),
      f_(pullf, std::to_string(coordinate), "; --coord chooses the coordinate") {
    haveX_ = x_.next(xTime_, xValue_);
    haveF_ = f_.next(fTime_, fValue_);
}

std::string GromacsPairs::name() const {
    return x_.path() + " + " + f_.path();
}

bool GromacsPairs::next(Record& r) {
    while (haveX_ && haveF_) {
        if (sameTime(xTime_, fTime_)) {
            r = {xTime_, xValue_, fValue_};
            ++common_;
            haveX_ = x_.next(xTime_, xValue_);
            haveF_ = f_.next(fTime_, fValue_);
            return true;
        }
        if (xTime_ < fTime_) {
            haveX_ = x_.next(xTime_, xValue_);
        } else {
            haveF_ = f_.next(fTime_, fValue_);
        }
    }
    if (!done_) {
        // Read the longer file to its end, so that both spans are known.
        while (x_.next(xTime_, xValue_)) {
        }
        while (f_.next(fTime_, fValue_)) {
        }
        done_ = true;
        checkEnds();
    }
    return false;
}

// Files of one run start and end together, up to one record interval of the
// sparser file when the two are written at different intervals.
void GromacsPairs::checkEnds() {
    if (common_ == 0) {
        throw InputError(x_.path() + " and " + f_.path() + " have no time in common (" + span(x_) + "; " + span(f_) +
                         "): they are not of the same run");
    }
    const double allowance = std::max(x_.interval(), f_.interval()) * (1 - 1e-9);
    const bool startsApart =
        !sameTime(x_.firstTime(), f_.firstTime()) && std::fabs(x_.firstTime() - f_.firstTime()) >= allowance;
    const bool endsApart =
        !sameTime(x_.lastTime(), f_.lastTime()) && std::fabs(x_.lastTime() - f_.lastTime()) >= allowance;
    if (startsApart || endsApart) {
        throw InputError(x_.path() + " and " + f_.path() + (endsApart ? " end" : " start") +
                         " at different times, so one is cut short or they are of different runs (" + span(x_) + "; " +
                         span(f_) + ")");
    }
}

std::string GromacsPairs::warnings() const {
    std::string text;
    for (const XvgColumn* c : {&x_, &f_}) {
        if (c->endsWithoutLineEnd()) {
            text += c->path() + ": the last line has no line end (was the file cut short while it was written?)\n";
        }
        if (c->holdsAngles()) {
            text += c->path() +
                    ": the y axis label speaks of degrees: if the chosen coordinate is an angle, its values are "
                    "not in nm; convert it with --units native\n";
        }
    }
    return text;
}

}  // namespace pullconvert
