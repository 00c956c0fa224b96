// One record of a pulling run as the converters see it, whatever the engine:
// the time, the position of the pulling reference lambda (the control
// parameter) and the force on it, whose product with dlambda is the work.
#pragma once

#include <string>

namespace pullconvert {

struct Record {
    double time;      // ps, or the engine's time unit with --units native
    double position;  // lambda, in the engine's length unit
    double force;     // on lambda, in the engine's energy per length unit
};

// The records of one input (one file, or one pair of GROMACS files), in order.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual bool next(Record& r) = 0;
    // The input's name in messages.
    virtual std::string name() const = 0;
};

// Times must increase from record to record. A record that repeats the time
// of the one before it with the same values (the frame an engine writes again
// after a restart) is dropped; any other repeat, or a time that goes back, is
// an InputError at `where`.
class TimeOrder {
public:
    // Whether to keep the record; values[0..count) are the record's numbers.
    bool keep(double time, const double* values, int count, const std::string& where);

private:
    bool started_ = false;
    double time_ = 0;
    double values_[4] = {};
};

}  // namespace pullconvert
