// A position bin of the reaction coordinate with its velocity and work
// histograms and its work sums, and a bin set: the position bins of one
// direction of the steps over the whole range.
#pragma once

#include <cstdint>
#include <vector>

#include "binning/histogram.h"

namespace pulldist {

// Starting range ends of a fresh bin, as finite sentinels: a velocity range
// from +3e6 down to -3e6, a scaled-work range from +1e6 down to -1e6.
constexpr double velocitySentinel = 3000000.0;
constexpr double workSentinel = 1000000.0;

// The running sums of the counting pass under way: the scaled works filed
// into the work histogram and their number.
struct WorkSums {
    double scaledWork = 0;
    std::int64_t count = 0;
};

// The statistics of the scaled work of the last pass, once it is over.
struct WorkMoments {
    double mean = 0;
    double standardError = 0;  // of the mean
    double skewness = 0;
};

struct PositionBin {
    PositionBin(double start, double end, std::int32_t velocityEntries, std::int32_t workEntries);

    double start;  // where the bin starts on the reaction coordinate (Å)
    double end;
    double width;  // end - start: negative when the range runs from high to low
    Histogram velocity;
    Histogram work;  // of the scaled work: the step's work times |width / dX|
    WorkSums workSums;
    WorkMoments moments;
};

// The position bins of one direction, bin a from start + a * binSize to
// start + (a + 1) * binSize; with a negative binSize index 0 is the bin at
// the high end. Every step filed into the set has the same time step.
struct BinSet {
    std::vector<PositionBin> bins;
    double timeStep = 0;  // ns: a step's velocity is dX / timeStep, in Å/ns
};

// What a run needs to build its two bin sets.
struct BinGeometry {
    std::int32_t positionBins = 0;
    double start = 0;    // of bin 0
    double binSize = 0;  // signed
    double timeStep = 0; // ns
    std::int32_t velocityEntries = 0;
    std::int32_t workEntries = 0;
};

// The bin set over the range; empty for a bin count below 1. Bin a's end and
// bin a + 1's start are the same expression, so they agree bit for bit, and
// each bin's width is its end minus its start, which may differ in the last
// bits from binSize.
BinSet makeBinSet(const BinGeometry& geometry);

// After the range-finding pass: both histograms of every bin laid out over
// the ranges found.
void layOutHistograms(BinSet& set);

}  // namespace pulldist
