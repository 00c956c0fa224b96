// One run request from the command line: the answers the dialogue completes,
// and the settings of a run (its files, threads, temperature and kT, the
// resamples and the seed rule), worked out once so that the program's main
// only passes them on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "parameters/pulldistCommandLine.h"
#include "parameters/runParameters.h"

namespace pulldist {

// Boltzmann's constant in the energy units a log's work may have.
constexpr double boltzmannKcalPerMolK = 0.0019872041;
constexpr double boltzmannKJPerMolK = 0.0083144626;

// Where a run reads the trajectory, writes its results and shows its stage
// texts and progress, and what it estimates beyond the specified files.
struct RunSettings {
    // The command line as given, for the run record.
    std::vector<std::string> arguments;
    // The step logs, read in this order as one log in every pass.
    std::vector<std::string> trajectoryPaths = {"FR.txt"};
    std::string resultRoot = ".";
    std::FILE* console = stdout;
    // Threads of each reading pass: 0 for the cores available to the
    // process, 1 for the calling thread alone (PassOptions::threads).
    unsigned threads = 0;
    // Whether the passes use the vector reader where the processor has it
    // (PassOptions::vectorReader).
    bool vectorReader = true;
    // The temperature in K, and kT in the energy unit of the log's work; 0:
    // no diffusion profile and no one-way PMF.
    std::optional<double> temperature;
    double kT = 0;
    const char* energyUnit = "kcal/mol";
    // Resamples of the bootstrap errors (0: none asked for) and their seed;
    // whether every resampled PMF is written too.
    std::int32_t bootstrap = 0;
    std::uint64_t seed = 0;
    bool bootstrapProfiles = false;
    // Whether --seed gave the seed. Without it and without --bootstrap, the
    // resamples of the one-way estimates are drawn with a fixed seed, so that
    // a run without these options writes the same files every time.
    bool seedGiven = false;
    // The first pulling cycles of every input that the counting passes leave
    // out (equilibration); stage 1 reads every line.
    std::int64_t skipCycles = 0;
    // --skip-cycles auto: stage 1 finds the cycles to leave out.
    bool skipCyclesAuto = false;
    // --spring K (with --temperature): the PMF of the pulled coordinate; 0 without it.
    double spring = 0;
    // --target-error E (with --temperature): the plan for the next run; 0 without it.
    double targetError = 0;
    // The PMF extrapolated to zero speed from inputs at two speeds.
    bool extrapolateSpeed = false;
};

// The settings of the command line: kT from the temperature and the energy
// unit, the seed given or a fresh one. `vectorReader` is the program's to
// decide (it may read the environment; the library reads none).
RunSettings settingsOf(const CommandLine& options, bool vectorReader);

// A seed for a run that was given none, from the clock and the process: the
// run says which it used, so that its resamples can be drawn again.
std::uint64_t freshSeed();

}  // namespace pulldist
