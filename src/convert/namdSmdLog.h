// NAMD's own steered MD, from its log: every SMDOutputFreq steps a line
// "SMD  step  X Y Z  Fx Fy Fz" with the centre of mass of the SMD atoms (in
// Angstrom) and the force the spring puts on it (in pN), and now and then a
// title line "SMDTITLE: TS CURRENT_POSITION FORCE". The spring's end moves
// at SMDVel Angstrom per step along the unit vector n of SMDDir, with
// U = k/2 (v t - (R - R0).n)^2, so that the reference is
// lambda(t) = lambda0 + v t, the coordinate xi = R.n, and the force on the
// reference F.n = k (lambda - xi). lambda0 comes from the first record,
// lambda0 = xi + F.n/k - v t; every later record is checked against the line.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "textLines.h"

namespace pullconvert {

struct NamdSmd {
    double spring = 0;              // SMDk, kcal/mol/Angstrom^2
    double velocity = 0;            // SMDVel, Angstrom per step
    double direction[3] = {0, 0, 0};  // SMDDir, normalised here
    double stepFs = 0;              // timestep, fs
    double temperature = notGiven;  // langevinTemp, K, for the temperature pulldist is told
    bool haveSpring = false, haveVelocity = false, haveDirection = false, haveStep = false;
};

// Scales d to length 1, whatever its length; false for the zero vector.
bool normalise(double (&d)[3]);

// The SMD settings of a NAMD configuration file (keywords in any case, '#'
// comments); a value that is a Tcl variable cannot be read and is an error.
NamdSmd readNamdConfig(const std::string& path);

class NamdSmdLog : public RecordReader {
public:
    NamdSmdLog(const std::string& path, const NamdSmd& smd);
    std::string name() const override { return lines_.path(); }
    Findings findings() const override;
    bool rereadable() const override;
    Units units() const override;
    TimeUnit timeUnit() const override { return TimeUnit{"steps", smd_.stepFs}; }
    double temperature() const override { return smd_.temperature; }

private:
    bool readNext(Record& r) override;
    bool readLine(Record& r);
    LineReader lines_;
    NamdSmd smd_;
    std::vector<std::string_view> words_;
    bool started_ = false, titleSinceData_ = false;
    double lambda0_ = 0, worst_ = 0, worstAllowed_ = 0;
    long long worstLine_ = 0;
};

}  // namespace pullconvert
