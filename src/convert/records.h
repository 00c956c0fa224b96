// One record of a pulling run as the converters see it, whatever the engine:
// the time, the position of the pulling reference lambda (the control
// parameter), the force on it and, where the engine integrates it, the work
// done on it so far; and the reader of one input file (or one pair of GROMACS
// files) that yields them in the file's order.
#pragma once

#include <limits>
#include <string>

#include "findings.h"

namespace pullconvert {

constexpr double notGiven = std::numeric_limits<double>::quiet_NaN();

struct Record {
    double time = 0;          // in the input's own time unit (ps, or MD steps)
    double position = 0;      // lambda, in the engine's coordinate unit
    double force = notGiven;  // on lambda, dU/dlambda; NaN where the engine writes only the work
    double work = notGiven;   // work done on lambda since the input's start; NaN where not written
    double value = notGiven;  // the pulled coordinate xi itself, to recognise a record written twice
    double spring = notGiven; // the spring constant tying xi to lambda, where the engine gives it
    long long line = 0;       // of the record in its file, for messages
    // A header row stands between this record and the data before it: the
    // engine opened the file again (a restart), or repeats its header.
    bool afterHeader = false;
};

// The conversion of an engine's units into FR.txt's.
struct Units {
    double positionFactor = 1;  // engine coordinate unit to FR.txt's (nm to Angstrom: 10)
    double forceDivisor = 1;    // engine force on lambda to FR.txt's energy per coordinate unit
    double energyDivisor = 1;   // engine energy to FR.txt's (kJ/mol to kcal/mol: 4.184)
    double springDivisor = 1;   // engine spring constant to FR.txt's energy per coordinate unit squared
    // The work column sums the work on several coordinates (--work total), so
    // the forces on lambda alone are not checked against it.
    bool workOfAllCoordinates = false;
    std::string coordinate;     // the unit of lambda in FR.txt, for the report
    std::string energy;         // the unit of works in FR.txt
};

constexpr double kJPerKcal = 4.184;

// The time unit of an input, for messages and for the time step.
struct TimeUnit {
    std::string name = "ps";
    double fs = 1000;  // fs in one unit
};

// One input: a file, or one pair of GROMACS files, read in order.
class RecordReader {
public:
    virtual ~RecordReader() = default;
    // The next record in file order, false after the last.
    bool next(Record& r) {
        if (holdsFirst_) {
            holdsFirst_ = false;
            r = first_;
            return true;
        }
        return readNext(r);
    }
    // The input's name in messages.
    virtual std::string name() const = 0;
    // "FILE: line N" for the record that stands at line N.
    virtual std::string placeOf(long long line) const { return name() + ": line " + std::to_string(line); }
    // What the reader found: how the input was read (where lambda and the
    // work came from) and what is wrong with it, known once it is read to
    // its end.
    virtual Findings findings() const { return {}; }
    // The temperature of the run in K where the engine's settings give it.
    virtual double temperature() const { return notGiven; }
    // The units of its numbers and how FR.txt gets them, known from the header.
    virtual Units units() const = 0;
    virtual TimeUnit timeUnit() const = 0;
    // Whether a second reader of the same input reads the same records (a
    // regular file, not a pipe).
    virtual bool rereadable() const { return true; }

protected:
    // The first record, read while the header was learnt (its units, its
    // columns), given out by the first call of next().
    void holdFirst(const Record& r) {
        first_ = r;
        holdsFirst_ = true;
    }
    // The record after those given out so far, false after the last.
    virtual bool readNext(Record& r) = 0;

private:
    Record first_{};
    bool holdsFirst_ = false;
};

}  // namespace pullconvert
