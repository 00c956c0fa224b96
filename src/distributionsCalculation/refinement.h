// Between and after the counting passes: the peak of every histogram, the
// narrowing of its range to where the counts reach a fraction of the peak,
// the fresh layout over the narrowed range, and the work moments.
#pragma once

#include "binRecords.h"

void workAndVelocityPeakFinder(BinSet& b);
void workAndVelocityBoundarySetter(BinSet& b, double fraction);
void workAndVelocityVectorResetter(BinSet& b);
void velocityPeakFinder(BinSet& b);

void workAverageCalculator(BinSet& b);
