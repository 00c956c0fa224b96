#include "gromacsSchedule.h"

#include "convertError.h"
#include "gromacsCoordinates.h"

namespace pullconvert {

GromacsSchedule::GromacsSchedule(const std::string& pullf, const GromacsChoice& choice)
    : f_(pullf), native_(choice.native) {
    coordinate_ = chooseCoordinate(f_, choice.coordinate, choice.mdp);
    mdp_ = readPullCoordinate(choice.mdp, coordinate_);
    temperature_ = runTemperature(choice.mdp);
    requirePulledAtConstantRate(mdp_);
    const std::string where = mdp_.file + ": " + mdp_.prefix;
    if (mdp_.start) {
        throw InputError(where + "start = yes: GROMACS adds the coordinate's value at the start to " + mdp_.prefix +
                         "init, and the pullf does not hold it; give the pullx as well (--pullx X.xvg --pullf " + pullf +
                         ")");
    }
    for (int j : coordinatesIn(f_)) {
        if (j != coordinate_ && readPullCoordinate(choice.mdp, j).rate != 0) othersMoving_.push_back(j);
    }
    f_.choose({forceColumn(f_, coordinate_)});
}

Units GromacsSchedule::units() const {
    return gromacsUnits(mdp_.angle(), native_);
}

bool GromacsSchedule::readNext(Record& r) {
    double time = 0, force = 0;
    long long line = 0;
    bool header = false;
    if (!f_.next(time, &force, line, header)) return false;
    r = Record{};
    r.time = time;
    // Formed as GROMACS forms the reference: init + rate t.
    r.position = mdp_.init + mdp_.rate * time;
    r.force = force;
    if (mdp_.onSpring()) {
        r.spring = mdp_.k;
        r.value = r.position - force / mdp_.k * (mdp_.angle() ? degreesPerRadian : 1);
    }
    r.line = line;
    r.afterHeader = header;
    return true;
}

Findings GromacsSchedule::findings() const {
    Findings found{{FindingKind::lambdaFromSchedule,
                    f_.path(),
                    {{"init", mdp_.init}, {"rate", mdp_.rate}, {"angle", mdp_.angle() ? 1.0 : 0.0}},
                    {{"mdp", mdp_.file}, {"prefix", mdp_.prefix}},
                    {}}};
    for (const Finding& f : f_.separatorFindings()) found.push_back(f);
    for (const Finding& f : f_.findings()) found.push_back(f);
    if (!othersMoving_.empty()) {
        found.push_back(coordinatesFinding(FindingKind::otherCoordinatesMove, f_.path(), coordinate_, othersMoving_));
    }
    return found;
}

}  // namespace pullconvert
