// What the run finds in the trajectory and in its bins as the passes go by,
// as findings (report/findings.h) for the renderer: none of them changes a
// result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "binning/positionBin.h"
#include "pass/readingPass.h"
#include "report/findings.h"
#include "statistics/equilibration.h"
#include "statistics/skippedCycles.h"

namespace pulldist {

// After stage 1: text lines, lines with fewer than six numbers, steps that
// are not finite, many steps on bin edges (with the shifted range that
// avoids them), most steps outside the range.
std::vector<Finding> stageOneFindings(const PassCounts& counts, const BinSet& forward,
                                      const std::vector<std::string>& paths);

// When no step lay wholly inside any bin although steps start in the range
// and move: each is longer than a bin. Nothing when some step lay in a bin,
// or none started in the range.
std::optional<LinesLongerThanBins> linesLongerThanBins(const PassCounts& counts, const BinSet& forward,
                                                      const std::vector<std::string>& paths);

// Whether the steps that start in the range all go one way: one-way pulls.
bool oneWayInRange(const PassCounts& counts);

// Why a run stops after stage 1 when no step lay wholly inside any bin: the
// steps that are longer than a bin, or else the range and the coordinates
// that the log's steps do cover.
std::string noStepInsideAnyBin(const CoordinateSpan& covered, const BinSet& forward, const std::string& trajectory,
                               const std::optional<LinesLongerThanBins>& longer);

// After stage 1, with --skip-cycles auto: the cycles it leaves out, and why.
Finding cyclesLeftOutAuto(const Equilibration& found);

// After the first counting pass with cycles to skip: a UserError when the
// inputs end before their skipped cycles do, so that nothing would be
// counted; else the inputs left out whole (none when there are none).
std::vector<Finding> skippedCycleFindings(const SkippedCycles& skipped, std::int64_t skipCycles,
                                          const std::vector<std::string>& paths);

// Why a run stops after its first counting pass when the cycles left out
// leave no step inside any bin.
std::string nothingLeftAfterSkipping(std::int64_t skipCycles, const BinSet& forward, const std::string& trajectory);

// After the last pass: bins without counted steps in both directions, across
// which the PMF cannot continue; work histograms that lost more than 1 % of
// their steps on the upper end of their range. Neither for a log of one-way
// pulls, whose every bin is crossed one way and whose summary is no PMF: the
// one-way estimator speaks of it.
std::vector<Finding> lastPassFindings(const BinSet& forward, const BinSet& reverse, bool oneWayPulls);

}  // namespace pulldist
