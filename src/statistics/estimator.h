// An estimator of the last pass, as a module: it declares the memory it will
// take for a run request, observes the counted steps of the last pass in
// line order, and finishes into result tables and findings. The run builds
// the list of them (statistics/estimators.h), checks one memory budget
// before stage 1, lets each follow the last pass and collects what they
// finish into. Adding an estimator is one module, its test and one line in
// the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "binning/positionBin.h"
#include "pass/countedSteps.h"
#include "report/findings.h"
#include "report/resultTable.h"
#include "statistics/equilibration.h"
#include "statistics/frictionVerdict.h"
#include "statistics/nextRun.h"

namespace pulldist {

struct CycleStatistics;
struct OneWayResult;
class CycleSums;

// What the estimators read of the run request.
struct EstimatorRequest {
    std::size_t bins = 0;             // position bins in each set
    double rangeEnd = std::numeric_limits<double>::quiet_NaN();  // as given: the last edge of the added files
    std::vector<std::string> inputs;  // the input files as given, read as one log
    double kT = 0;           // in the energy unit of the log's work; 0 without a temperature
    const char* energyUnit = "kcal/mol";
    std::size_t bootstrap = 0;  // --bootstrap N; 0 when not asked for
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool bootstrapProfiles = false;
    unsigned threads = 1;  // of the passes, as they run
    double spring = 0;     // --spring K, in the energy unit per coordinate unit squared; 0 without it
    double targetError = 0;  // --target-error E, in the energy unit; 0 without it
    // The initial cycles of every input the counting passes leave out, and
    // whether stage 1 found them (--skip-cycles auto); what the rule of
    // --skip-cycles auto finds in every run, once stage 1 is over.
    std::int64_t skipCycles = 0;
    bool skipCyclesAuto = false;
    Equilibration equilibration;
    // Stage 1's steps that start in the range and move: +1 all forward, -1
    // all reverse, 0 both ways (or none), for a log none of whose steps lies
    // in a bin.
    int oneWayInRange = 0;
    bool extrapolateSpeed = false;  // --extrapolate-speed
};

// A share of the memory of a run, as the refusal of a run that cannot fit
// names it.
struct MemoryShare {
    std::string what;
    double bytes = 0;
};

// A file that a run writes only when asked, for the word on an earlier run's
// file of that name that this run did not replace.
struct OptionalFile {
    std::string file;  // in work_distributions/
    std::string option;
    bool written = false;
};

// The friction and D over the range, for the line that ends a run given a
// temperature, with the error it quotes: clustered on whole cycles when
// there were enough clusters.
struct FrictionOverRange {
    RangeFriction friction;
    double rangeStart = 0, rangeEnd = 0, binWidth = 0;
    double kT = 0;
    const char* energyUnit = "kcal/mol";
    bool errorsOverCycles = false;
    std::size_t clusters = 0;
    // From one-way pulls: the errors come from this many resamples of whole sweeps.
    bool oneWay = false;
    std::size_t sweepResamples = 0;
    std::int64_t pulls = 0;  // one way: the sweeps from the first edge
};

// The free energy over the range from one-way pulls, for the line that ends
// a run of one-way pulls given a temperature: at the last edge the pulls of
// the direction reached, from its first edge.
struct OneWayOverRange {
    bool forward = true;
    std::int64_t pulls = 0;
    double from = 0, to = 0;  // the direction's first edge, and the last one a pull reached
    double exponential = 0, seExponential = 0, cumulant = 0, seCumulant = 0;
    const char* energyUnit = "kcal/mol";
};

// Which error a table quotes for an estimate: the column of the estimate,
// the column of its error and what that error is taken over.
struct QuotedError {
    std::string file;  // in work_distributions/
    std::string column, error, over;
};

// What the estimators finish into, in the order they finish; a later
// estimator reads what an earlier one published.
struct EstimatorResults {
    std::vector<ResultTable> tables;        // written in this order, after the distribution files and the summary
    std::vector<Finding> judged;            // said before the files are written
    std::vector<Finding> afterFiles;        // said once the files are in place
    std::vector<OptionalFile> optionalFiles;
    std::vector<QuotedError> quotedErrors;
    std::optional<FrictionOverRange> friction;
    std::optional<OneWayOverRange> oneWayOverRange;
    // The resamples each bootstrap drew, and the seed of the one-way ones.
    std::size_t cycleResamples = 0, oneWayResamples = 0;
    std::uint64_t oneWaySeed = 0;
    const CycleStatistics* cycles = nullptr;
    const OneWayResult* oneWay = nullptr;
    // With --target-error: the plan for the next run.
    std::optional<NextRun> nextRun;
    const CycleSums* cycleSums = nullptr;  // what the cycle statistics were made from
};

class Estimator : public CountedStepObserver {
public:
    // The estimators that observe no step keep these.
    void startFile(std::size_t) override {}
    void counted(const CountedSteps&) override {}
    // What follows the counted steps of the counting pass before the last,
    // which counts the same lines, for an estimator that needs a first look
    // at them (the weights of the pulled coordinate's time slices); none
    // by default. Asked once, before that pass.
    virtual CountedStepObserver* passBeforeLast() { return nullptr; }
    // After the last pass, its peaks and moments: tables, findings and what
    // later estimators read, into `results`. It stays alive while they are
    // written, so tables may read it.
    virtual void finish(const BinSet& forward, const BinSet& reverse, EstimatorResults& results) = 0;
};

}  // namespace pulldist
