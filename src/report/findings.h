// What a run finds that a user should know before trusting its numbers, as
// values: the input checks, the passes, the estimators and the plan return
// findings instead of printing them, and one renderer (run/findingText.h)
// turns each into the line users read. A finding names what it speaks of (an
// input as it was given, a result file by its path below the result root, a
// bin, an x) and carries its numbers; the renderer owns the words, the
// plurals, the number text and the path rule, so that a test asserts kinds
// and fields and every result file is named below --output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pulldist {

// A result file by its path below the result root ("work_distributions/x.txt").
struct ResultPath {
    std::string relative;
};

// The inputs of a run as a warning names them: one by its name, several by
// their number; and where a kind of line came first.
struct InputsNamed {
    std::vector<std::string> paths;
};
struct FirstLine {
    std::int64_t line = 0;  // from 1, within its file
    std::size_t file = 0;   // its place among the inputs
};

// A position bin as a warning names it: its bounds.
struct BinBounds {
    double start = 0, end = 0;
};

// After stage 1 -------------------------------------------------------------

// Lines with text and no number, read as six zeros.
struct TextLinesRead {
    InputsNamed inputs;
    std::int64_t count = 0;
    FirstLine first;
};
// Lines with fewer than six numbers; the missing read as 0.
struct ShortLinesRead {
    InputsNamed inputs;
    std::int64_t count = 0;
    FirstLine first;
};
// Steps with a value that is infinite or not a number.
struct StepsNotFinite {
    InputsNamed inputs;
    std::int64_t count = 0;
    FirstLine first;
};
// Many steps start or end exactly on a bin edge; `shift` > 0 gives the
// range moved by half a step that avoids it (NaN or 0: none to offer).
struct StepsOnBinEdges {
    InputsNamed inputs;
    std::int64_t onEdge = 0, inRange = 0;
    double shift = 0;
    double rangeStart = 0, rangeEnd = 0;
    // On one-way pulls both ends move inward: a start moved past the pulls'
    // start, or an end past where they end, would leave no estimate there.
    bool inward = false;
};
// Most steps lie outside the range.
struct MostStepsOutside {
    InputsNamed inputs;
    double rangeStart = 0, rangeEnd = 0, binSize = 0;
    std::int64_t lines = 0, contained = 0, onEdge = 0, across = 0, outside = 0;
};

// Lines inside a bin along which the coordinate does not move: no scaled work.
struct ZeroLengthLines {
    InputsNamed inputs;
    std::int64_t count = 0;
    FirstLine first;
};
// Every step that starts in the range is longer than a bin, so none lies in
// one: the histograms stay empty; a log of one-way pulls goes on, since its
// one-way estimates need only the bin edges.
struct LinesLongerThanBins {
    InputsNamed inputs;
    std::int64_t steps = 0;
    double meanLength = 0, binWidth = 0;
    double rangeStart = 0, rangeEnd = 0;
    ResultPath oneWayFile;
};

// One pull in a direction: its work is no estimate with an error.
struct OnePull {
    bool forward = true;
    double x = 0, work = 0;  // the last edge it reached, and its work there
    ResultPath oneWayFile;
};
// A few pulls whose works agree within their own printed precision: the
// estimates rest on the n values, not on a spread of works.
struct PullsAgree {
    bool forward = true;
    std::int64_t pulls = 0;
    double spread = 0;  // the largest SD of their works over the edges, in kT
    ResultPath oneWayFile;
};
// Fewer pulls than an exponential average needs to be carried by many: the
// estimates and their errors rest on these few values.
struct FewPulls {
    bool forward = true;
    std::int64_t pulls = 0;
    double fewest = 0;
    ResultPath oneWayFile;
};
// The table of the pulls would hold more works than it keeps: not written.
struct PullTableTooLarge {
    std::int64_t pulls = 0;
    std::size_t edges = 0;
    double most = 0;
    ResultPath file;
    ResultPath oneWayFile;  // which holds the pulls' averages instead
};
// No sweep of a direction reaches the end of the range: the estimates stop
// at the last edge one reaches.
struct EndNotReached {
    bool forward = true;
    double end = 0;
    double lastReached = 0;  // the last edge a sweep reached
    double farthest = 0;     // the farthest x a sweep came to
    std::int64_t sweeps = 0;
    ResultPath oneWayFile;
};

// After the first counting pass ----------------------------------------------

// --skip-cycles leaves out whole inputs, each with the cycles it held.
struct InputsLeftOutBySkip {
    std::int64_t skipCycles = 0;
    std::vector<std::string> inputs;
    std::vector<std::int64_t> cycles;
};

// After the last pass -------------------------------------------------------

// Bins without counted steps in both directions, the PMF unknown from the
// first of them on. `side` per bin: 'F' forward only, 'R' reverse only, '0' none.
struct BinsWithOneDirection {
    std::vector<BinBounds> bins;
    std::vector<char> side;
    double firstStart = 0;
};
// Work histograms that lost more than 1 % of their steps on the upper end.
struct WorkStepsLostAtTop {
    std::vector<BinBounds> bins;
    std::vector<bool> forward;
    std::vector<std::int64_t> lost, all;
};
// Inputs that gave no counted step in the range: left out of the error
// between inputs, which rests on the others (from `fewest` of them on).
struct InputsWithoutSteps {
    std::vector<std::string> inputs;
    std::size_t counted = 0;  // the inputs that gave counted steps
    std::size_t fewest = 0;
    ResultPath statisticsFile;
};
// The PMF of the first quarter or the first half of the cycles lies apart
// from that of the second half: by `size` of the second half's standard
// errors at x, more than `limit`, what Student's t allows for its clusters.
// The part holds `cyclesLeftOut` cycles of the inputs in order.
struct HalvesDiffer {
    bool quarter = false;  // the first quarter; else the first half
    double x = 0;
    double size = 0, limit = 0;
    std::size_t clusters = 0;  // of the second half, with a counted step
    std::int64_t cyclesLeftOut = 0;
    std::size_t inputs = 1;
    ResultPath convergenceFile;
    // What --skip-cycles auto leaves out, or would: when it could judge, the
    // initial cycles of every input; and whether this run asked for it.
    bool autoJudged = false;
    std::int64_t autoSkip = 0;
    bool skippedByAuto = false;
};
// No bootstrap was formed: too few clusters with a counted step.
struct NoBootstrap {
    std::size_t clusters = 0;
    ResultPath bootstrapFile;
};
// A bootstrap was formed: from what and with which seed.
struct BootstrapDrawn {
    std::size_t resamples = 0, clusters = 0;
    std::int64_t cyclesPerCluster = 0;
    std::uint64_t seed = 0;
};

// One-way pulls -----------------------------------------------------------------

// Every step inside the range goes one way: the summary's PMF columns are
// half a work, not a PMF; where the one-way PMF is, or why it is not.
struct OneWayPulls {
    enum class Estimates { inFile, needTemperature, noSweepFromFirstEdge };
    InputsNamed inputs;
    bool forward = true;
    Estimates estimates = Estimates::inFile;
    double firstEdge = 0;
    ResultPath summaryFile, oneWayFile;
};
// Sweeps that start inside the range, left out.
struct SweepsStartInside {
    bool forward = true;
    std::int64_t count = 0;
    double firstEdge = 0;
    ResultPath oneWayFile;
};
// The exponential average is unreliable from x on: too few effective pulls.
struct ExponentialUnreliable {
    bool forward = true;
    double x = 0, effectivePulls = 0, fewest = 0;
    std::int64_t sweeps = 0;
    ResultPath oneWayFile;
};
// The cumulant estimate and the exponential average (its error floored)
// disagree from x on by more than `limit` standard errors of their
// difference: the works are far from Gaussian, or too few for the
// exponential average.
struct CumulantUnreliable {
    bool forward = true;
    double x = 0, cumulant = 0, exponential = 0, error = 0, limit = 0;
    ResultPath oneWayFile;
};
// The seed of the one-way resamples, where no other statement names it.
struct OneWaySeed {
    std::size_t resamples = 0;
    std::uint64_t seed = 0;
    ResultPath oneWayFile;
};
// Fewer one-way resamples than the default, to stay within the memory budget.
struct OneWayResamplesReduced {
    std::size_t resamples = 0, wanted = 0;
    double budget = 0;  // bytes
    ResultPath oneWayFile;
};

// After the files are in place ------------------------------------------------

// A file that a run writes only with `option`, left by an earlier run.
struct EarlierResultLeft {
    ResultPath file;
    std::string option;
};
// Bin_ files of an earlier run with other bins.
struct OtherBinFilesLeft {
    ResultPath directory;
    std::size_t count = 0;
};

// Equilibration found (--skip-cycles auto), after stage 1: the initial cycles
// of every input left out, the statistical inefficiency of the cycles' PMF
// over the range from there on and the effectively independent cycles; or
// too few whole cycles to judge (fewest), and none left out.
struct CyclesLeftOutAuto {
    bool judged = false;
    std::int64_t skip = 0;
    double inefficiency = 0, effectiveCycles = 0;
    std::int64_t wholeCycles = 0, fewest = 0;
};

// The PMF of the pulled coordinate (--spring) -----------------------------------

// Which estimate the data support: 2 the bidirectional one (whole sweeps
// both ways), 0 the forward, 1 the reverse; -1 none (no sweep passed the
// first edge of the range in its direction).
struct PulledCoordinateSupport {
    int estimate = -1;
    double spring = 0;
    const char* energyUnit = "kcal/mol";
    std::int64_t forwardSweeps = 0, reverseSweeps = 0, wholeBoth = 0;
    ResultPath file;
};
// The supported estimate rests on fewer than `fewest` effective pulls in
// `bins` bins, the first of them (in the order its sweeps pass) at z.
struct PulledCoordinateUnreliable {
    int estimate = 0;
    std::size_t bins = 0;
    double z = 0, effectivePulls = 0, fewest = 0;
    ResultPath file;
};

// Biases that no error bar shows ----------------------------------------------

// Counted lines of zero length in a bin (lambda written with too few digits)
// continue the traversal, the cycle and the sweep under way.
struct ZeroLengthLinesContinue {
    InputsNamed inputs;
    std::int64_t count = 0;
};
// Forward and reverse ran at different speeds, so that PMF_wMean keeps part
// of the dissipation: beyond one standard error from firstX on, most at
// worstX; the mean speeds of the bins up to there.
struct SpeedsDiffer {
    double speedForward = 0, speedReverse = 0;  // Angstrom/ns
    double firstX = 0, worstX = 0;
    double bias = 0, biasInErrors = 0;  // PMF_wMean - PMF_speedWeighted at worstX
    const char* energyUnit = "kcal/mol";
    const char* column = "";
    ResultPath statisticsFile;
};
// The inputs scatter more than their cycle errors allow: one is likely out
// of equilibrium or from another state.
struct ReplicasDisagree {
    std::size_t inputs = 0;
    double ratio = 0, limit = 0, x = 0;  // SE_PMF_inputs / SE_PMF_cycles at x, and its 99 % point
    std::string worstInput;
    double worstDeviation = 0, worstX = 0;  // its PMF against the others', in its own error
    ResultPath statisticsFile, byInputFile;
};
// --extrapolate-speed: the inputs of the two speeds and the file of the
// extrapolated PMF.
struct SpeedExtrapolated {
    double slow = 0, fast = 0;  // Angstrom/ns
    std::vector<std::string> slowInputs, fastInputs;
    ResultPath extrapolationFile;
};
// --extrapolate-speed, but the inputs do not run at two speeds.
struct NoTwoSpeeds {
    std::vector<std::string> inputs;
    std::vector<double> speeds;  // Angstrom/ns, of each input
    double leastRatio = 0, mostSpread = 0;
    ResultPath extrapolationFile;
};

// The dialogue --------------------------------------------------------------------

// An answer at a terminal that is refused and asked again.
struct AnswerAskedAgain {
    std::string problem;
};

using Finding =
    std::variant<TextLinesRead, ShortLinesRead, StepsNotFinite, StepsOnBinEdges, MostStepsOutside,
                 InputsLeftOutBySkip, BinsWithOneDirection, WorkStepsLostAtTop, HalvesDiffer, NoBootstrap,
                 BootstrapDrawn, OneWayPulls, SweepsStartInside, ExponentialUnreliable, CumulantUnreliable,
                 OneWaySeed, OneWayResamplesReduced, EarlierResultLeft, OtherBinFilesLeft, AnswerAskedAgain,
                 ZeroLengthLines, LinesLongerThanBins, OnePull, PullsAgree, EndNotReached, FewPulls,
                 InputsWithoutSteps, PullTableTooLarge, CyclesLeftOutAuto, PulledCoordinateSupport,
                 PulledCoordinateUnreliable, ZeroLengthLinesContinue, SpeedsDiffer, ReplicasDisagree,
                 SpeedExtrapolated, NoTwoSpeeds>;

// Not a finding but a result, said on standard output with the results:
// --range auto: the range found from the data, as an option to reuse.
struct RangeChosen {
    bool oneWay = false;
    bool startFound = true, endFound = true;  // which ends the data gave
    std::int64_t sweeps = 0;
    double spanStart = 0, spanEnd = 0;  // the pulls' common start and the end all reach, or the span crossed
    double halfLine = 0;
    double start = 0, end = 0;
    std::int64_t reachFurther = 0;
    double farthest = 0;
};

// Where findings go as they are made, in the order the run makes them.
class FindingSink {
public:
    virtual ~FindingSink() = default;
    virtual void report(const Finding& finding) = 0;
};

// Findings kept in order: for the parts of a run that are judged before
// they are said, and for tests.
class FindingList final : public FindingSink {
public:
    void report(const Finding& finding) override { findings.push_back(finding); }
    std::vector<Finding> findings;
};

}  // namespace pulldist
