#include "parameters/runRequest.h"

#include <unistd.h>

#include <chrono>

#include "statistics/resampling.h"

namespace pulldist {

std::uint64_t freshSeed() {
    const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Resampler mix(ticks ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    return mix.next();
}

RunSettings settingsOf(const CommandLine& options, bool vectorReader) {
    RunSettings s;
    s.arguments = options.arguments;
    s.trajectoryPaths = options.inputs;
    s.resultRoot = options.output;
    s.threads = options.threads;
    s.vectorReader = vectorReader;
    s.bootstrap = options.bootstrap;
    s.seed = options.seed ? *options.seed : freshSeed();
    s.seedGiven = options.seed.has_value();
    s.bootstrapProfiles = options.bootstrapProfiles;
    s.skipCycles = options.skipCycles;
    s.skipCyclesAuto = options.skipCyclesAuto;
    s.spring = options.spring ? *options.spring : 0;
    s.targetError = options.targetError ? *options.targetError : 0;
    s.extrapolateSpeed = options.extrapolateSpeed;
    const bool kJ = options.energyUnit == EnergyUnit::kJPerMol;
    s.energyUnit = kJ ? "kJ/mol" : "kcal/mol";
    s.temperature = options.temperature;
    if (options.temperature) s.kT = (kJ ? boltzmannKJPerMolK : boltzmannKcalPerMolK) * *options.temperature;
    return s;
}

}  // namespace pulldist
