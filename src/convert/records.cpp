#include "records.h"

#include <cstdio>

#include "convertError.h"

namespace pullconvert {

namespace {

std::string timeText(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", t);
    return text;
}

}  // namespace

bool TimeOrder::keep(double time, const double* values, int count, const std::string& where) {
    if (started_ && !(time > time_)) {
        bool same = time == time_;
        for (int i = 0; i < count && same; ++i) same = values[i] == values_[i];
        if (same) return false;
        if (time == time_) {
            throw InputError(where + "the time " + timeText(time) +
                             " repeats with other values: records of one run must follow each other in time");
        }
        throw InputError(where + "the time goes back from " + timeText(time_) + " to " + timeText(time) +
                         " (a restart that repeats part of the run?): cut the file where it goes back, or convert "
                         "the parts as separate files");
    }
    started_ = true;
    time_ = time;
    for (int i = 0; i < count && i < 4; ++i) values_[i] = values[i];
    return true;
}

}  // namespace pullconvert
