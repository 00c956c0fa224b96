// The records of a GROMACS pull from its pullf.xvg and the run's .mdp alone,
// as most steered runs keep them: the reference moves on the schedule
// lambda(t) = pull-coord-init + pull-coord-rate t (t the simulation time the
// file prints), and the file gives the force on it. xi, where the .mdp gives
// the spring constant, is lambda - f/k.
#pragma once

#include <string>

#include "gromacsPairs.h"
#include "mdpFile.h"
#include "records.h"
#include "xvgTable.h"

namespace pullconvert {

class GromacsSchedule : public RecordReader {
public:
    GromacsSchedule(const std::string& pullf, const GromacsChoice& choice);
    std::string name() const override { return f_.path(); }
    Findings findings() const override;
    bool rereadable() const override { return f_.regularFile(); }
    Units units() const override;
    TimeUnit timeUnit() const override { return TimeUnit{}; }
    double temperature() const override { return temperature_; }

private:
    bool readNext(Record& r) override;
    XvgTable f_;
    int coordinate_ = 1;
    PullCoordinate mdp_;
    bool native_ = false;
    double temperature_ = notGiven;
    std::vector<double> othersMoving_;
};

}  // namespace pullconvert
