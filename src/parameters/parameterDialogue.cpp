#include "parameters/parameterDialogue.h"

#include <string>

#include "common/userError.h"

namespace pulldist {

namespace {

std::string rangeEndRule(double end, const void* start) {
    return checkRangeEnd(end, *static_cast<const double*>(start));
}
std::string timeStepRule(double fs, const void*) {
    return checkTimeStep(fs);
}
std::string countRule(std::int32_t n, const void* whatIsCounted) {
    return checkAtLeastOne(n, static_cast<const char*>(whatIsCounted));
}
std::string positionBinsRule(std::int32_t n, const void* parameters) {
    const std::string fewest = checkAtLeastOne(n, "position bin");
    if (!fewest.empty()) return fewest;
    const RunParameters& p = *static_cast<const RunParameters*>(parameters);
    const std::string memory = checkPositionBinMemory(n);
    if (!memory.empty()) return memory;
    return checkBinGeometry(p.rangeStart, p.rangeEnd, n);
}
std::string stagesRule(std::int32_t n, const void*) {
    return checkMostStages(n);
}

}  // namespace

void askGeometry(Dialogue& d, RunParameters& p) {
    d.lineEnd();
    p.rangeStart = d.askReal("Enter the initial value of the range of reaction coordinate:  ");
    p.rangeEnd = d.askReal("Enter the final value of the range of reaction coordinate:  ", rangeEndRule, &p.rangeStart);
    p.positionBins =
        d.askWhole("How many bins do you want along this range of reaction coordinate?  ", positionBinsRule, &p);
    p.timeStepFs =
        d.askReal("Enter the length of the time-step used for this simulation (in femtoseconds): ", timeStepRule);
    p.workBins = d.askWhole("Enter the desired number of work bins for each position bin: ", countRule, "work bin");
    p.velocityBins =
        d.askWhole("Enter the desired number of velocity bins for each position bin: ", countRule, "velocity bin");
    const std::string memory = checkMemory(p);
    if (!memory.empty()) throw UserError("the answers do not fit in memory: " + memory);
    std::fprintf(d.out(), "\n Bin size = %.6g", p.binSize());
    d.lineEnd();
    d.lineEnd();
}

void askStages(Dialogue& d, RunParameters& p) {
    do {
        d.lineEnd();
        p.stages = d.askWhole("Enter the desired number of stages (minimum of 3): ", stagesRule);
    } while (p.stages < fewestStages);
    p.fractions.clear();
    for (std::int32_t k = 2; k < p.stages; ++k) {
        p.fractions.push_back(d.askReal("Enter the fraction (of peak value) for stage " + std::to_string(k) + " : "));
    }
}

}  // namespace pulldist
