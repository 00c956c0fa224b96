#include "parameters/runParameters.h"

namespace pulldist {

BinGeometry RunParameters::geometry() const {
    BinGeometry g;
    g.positionBins = positionBins;
    g.start = rangeStart;
    g.binSize = binSize();
    g.timeStep = timeStepNs();
    g.velocityEntries = velocityBins;
    g.workEntries = workBins;
    return g;
}

std::string checkRangeEnd(double rangeEnd, double rangeStart) {
    if (rangeEnd == rangeStart) return "a final value different from the initial value";
    return {};
}

std::string checkTimeStep(double timeStepFs) {
    if (!(timeStepFs > 0)) return "a time step above 0 femtoseconds";
    return {};
}

std::string checkAtLeastOne(std::int32_t count, const char* whatIsCounted) {
    if (count < 1) return std::string("at least 1 ") + whatIsCounted;
    return {};
}

std::string checkMostStages(std::int32_t stages) {
    if (stages > mostStages) {
        return "at most " + std::to_string(mostStages) + " stages (each stage reads FR.txt once)";
    }
    return {};
}

}  // namespace pulldist
