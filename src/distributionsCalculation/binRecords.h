// The three records of a run: a velocity-histogram bin, a work-histogram bin
// and a position bin that owns one histogram of each, plus the creation of a
// bin set over the reaction-coordinate range and the histogram layout rule.
#pragma once

#include <cstdint>
#include <vector>

struct velocityBin {
    double vMin;
    double vMax;
    double work;    // sum of the unscaled works of the samples counted here
    double weight;  // sum of |dX / binSize| of those samples
    std::int64_t count;

    velocityBin(double v1, double v2);
};

struct workBin {
    double wMin;
    double wMax;
    double weight;  // sum of |dX / binSize| of the samples counted here
    std::int64_t count;

    workBin(double w1, double w2);
};

struct xBin {
    double xi;
    double xf;
    double vMax;
    double vMin;
    double dv;
    double vPeak;
    double dt;
    double binSize;
    double wMax;
    double wMin;
    double dw;
    double wPeak;
    double wMean;  // running sum of scaled works during a pass, their mean after the last
    double SDwMean;
    double wSkewness;
    std::int64_t tsCount;
    std::int32_t numberOfVelocityBins;
    std::int32_t numberOfWorkBins;
    std::int64_t wPeakCount;  // 64-bit like the entry counts it holds
    std::int64_t vPeakCount;
    std::vector<velocityBin> V;
    std::vector<workBin> W;

    xBin(double x1, double x2, double d_t, std::int32_t nOfVelocityBins, std::int32_t nOfWorkBins);

    void velocityVectorGenerator();
    void workVectorGenerator();
};

// A bin set: position bins in the order of construction, bin a starting at
// xInit + a * binSize. With a negative binSize index 0 is the bin at the high end.
using BinSet = std::vector<xBin>;

// The lower edge of histogram entry j over a range starting at `low` with
// entry width `width`: the product and the sum are rounded separately, so the
// upper edge of entry j is bit for bit the lower edge of entry j + 1.
double histogramEdge(double low, std::int32_t j, double width);

void xBinVectorCreator(std::int32_t numberOfBins, std::int32_t numberOfWorkBins, std::int32_t numberOfVelocityBins,
                       double xInit, double binSize, BinSet& bins, double dt);

void xBinPrepare(BinSet& b1, BinSet& b2);

double maximumAbs(double a, double b);
double minimumAbs(double a, double b);
