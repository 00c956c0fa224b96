// Per-sample operations: locating a step in its position bin, widening the
// stage-1 ranges, and counting the step into the histograms of later stages.
#pragma once

#include <cstdint>
#include <optional>

#include "binRecords.h"

// floor(q) as a signed 32-bit index, or nothing when q is not a number or its
// floor lies outside the 32-bit range.
std::optional<std::int32_t> floorIndex(double q);

// The position bin that wholly contains the step from X1 to X2, or nullptr.
// Only X1 locates the bin; the strict containment test then requires both
// ends inside that one bin. An empty set rejects every step.
xBin* locateSample(BinSet& bin, double X1, double X2);

// |binSize / dX| * work: the step's work extrapolated to the whole bin width.
double scaledWorkOf(const xBin& located, double dX, double work);

void velocityBoundariesDeterminator(BinSet& bin, double X1, double X2);
void workBoundariesDeterminator(BinSet& bin, double X1, double X2, double work);

void velocityCounter(BinSet& bin, double X1, double X2, double work);
void workCounter(BinSet& bin, double X1, double X2, double work);

// The stage-1 and counting passes apply both operations of their stage to one
// step; these do the same with a single lookup. They return whether the step
// lay wholly inside a position bin.
bool widenRanges(BinSet& bin, double X1, double X2, double work);
bool countSample(BinSet& bin, double X1, double X2, double work);
