// The command line of pulldist: every answer of the dialogue as an option,
// and the options of a scripted run (files, quiet, threads, the temperature
// of the diffusion profile). Without options the dialogue is as it always was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/optionTable.h"
#include "common/usageError.h"

namespace pulldist {

// The answers the command line gave; the dialogue asks only for the others.
struct GivenAnswers {
    std::optional<double> rangeStart, rangeEnd;
    std::optional<std::int32_t> positionBins;
    std::optional<double> timeStepFs;
    std::optional<std::int32_t> workBins, velocityBins;
    std::optional<std::int32_t> stages;
    std::optional<std::vector<double>> fractions;
};

enum class EnergyUnit { kcalPerMol, kJPerMol };

struct CommandLine {
    std::vector<std::string> arguments;  // the words after the program's name, as given
    bool help = false;
    bool version = false;
    GivenAnswers given;
    // The step logs, read in this order as one log in every pass (replicas or
    // the parts of a continued run); no traversal or cycle spans two.
    std::vector<std::string> inputs = {"FR.txt"};
    bool inputsGiven = false;  // --input replaced the default
    // --range auto, auto END or START auto: the ends found from the data
    // (pass/rangeFromData.h) before the questions.
    bool rangeStartFromData = false, rangeEndFromData = false;
    std::string output = ".";
    bool quiet = false;
    unsigned threads = 0;  // 0: the cores available to the process
    std::optional<double> temperature;  // K
    EnergyUnit energyUnit = EnergyUnit::kcalPerMol;
    // Resamples of the bootstrap errors (0: none asked for), and the seed of
    // their generator (none: a fresh one, which the run reports).
    std::int32_t bootstrap = 0;
    std::optional<std::uint64_t> seed;
    bool bootstrapProfiles = false;  // every resampled PMF of the cycle bootstrap
    // The first pulling cycles of every input that the counting passes leave out.
    std::int64_t skipCycles = 0;
    bool skipCyclesAuto = false;  // --skip-cycles auto: found in stage 1
    // The spring constant of the pull, in the log's energy unit per
    // coordinate unit squared: the PMF of the pulled coordinate.
    std::optional<double> spring;
    // The largest standard error of the PMF the next run should reach, in
    // the energy unit: the plan for it.
    std::optional<double> targetError;
    // The PMF extrapolated to zero speed from inputs pulled at two speeds.
    bool extrapolateSpeed = false;
};

// Every option of pulldist, one row each: the parser, --help and the man
// page's OPTIONS section are made from it.
const std::vector<Option<CommandLine>>& pulldistOptions();

// Reads the options; each value is checked as the answer it stands for is
// (the rules that join two values, such as a range end unequal to its start,
// wherever both are given). Throws UsageError.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The rules that join two given values (a range end unequal to its start,
// bins of non-zero width, as many fractions as middle stages, the memory);
// the dialogue checks them again once it has asked for the missing values.
void checkGivenTogether(const GivenAnswers& given);

// The text of --help and the one-line usage shown with a UsageError.
std::string usageText();
const char* usageLine();

}  // namespace pulldist
