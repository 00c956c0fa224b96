#include "binRecords.h"

#include <cmath>

namespace {
// Starting extremes of a fresh bin: the upper end lies below the lower end, so
// the first sample inside the bin replaces both.
constexpr double velocitySentinel = 3000000.0;
constexpr double workSentinel = 1000000.0;
}  // namespace

velocityBin::velocityBin(double v1, double v2) : vMin(v1), vMax(v2), work(0), weight(0), count(0) {}

workBin::workBin(double w1, double w2) : wMin(w1), wMax(w2), weight(0), count(0) {}

xBin::xBin(double x1, double x2, double d_t, std::int32_t nOfVelocityBins, std::int32_t nOfWorkBins)
    : xi(x1),
      xf(x2),
      vMax(-velocitySentinel),
      vMin(velocitySentinel),
      dv(std::fabs(vMax - vMin) / static_cast<double>(nOfVelocityBins)),
      vPeak(0),
      dt(d_t),
      binSize(x2 - x1),
      wMax(-workSentinel),
      wMin(workSentinel),
      dw(0),
      wPeak(0),
      wMean(0),
      SDwMean(0),
      wSkewness(0),
      tsCount(0),
      numberOfVelocityBins(nOfVelocityBins),
      numberOfWorkBins(nOfWorkBins),
      wPeakCount(0),
      vPeakCount(0) {}

double histogramEdge(double low, std::int32_t j, double width) {
    const double offset = static_cast<double>(j) * width;
    return low + offset;
}

void xBin::velocityVectorGenerator() {
    // No absolute value: a reversed range (the sentinels of an empty bin) gives
    // a negative width and a histogram that runs downwards.
    dv = (vMax - vMin) / static_cast<double>(numberOfVelocityBins);
    for (std::int32_t j = 0; j < numberOfVelocityBins; ++j) {
        V.emplace_back(histogramEdge(vMin, j, dv), histogramEdge(vMin, j + 1, dv));
    }
}

void xBin::workVectorGenerator() {
    dw = (wMax - wMin) / static_cast<double>(numberOfWorkBins);
    for (std::int32_t j = 0; j < numberOfWorkBins; ++j) {
        W.emplace_back(histogramEdge(wMin, j, dw), histogramEdge(wMin, j + 1, dw));
    }
}

void xBinVectorCreator(std::int32_t numberOfBins, std::int32_t numberOfWorkBins, std::int32_t numberOfVelocityBins,
                       double xInit, double binSize, BinSet& bins, double dt) {
    bins.reserve(bins.size() + static_cast<std::size_t>(numberOfBins > 0 ? numberOfBins : 0));
    // Bin a's end and bin a+1's start are the same expression, so they agree bit for bit.
    for (std::int32_t a = 0; a < numberOfBins; ++a) {
        bins.emplace_back(histogramEdge(xInit, a, binSize), histogramEdge(xInit, a + 1, binSize), dt,
                          numberOfVelocityBins, numberOfWorkBins);
    }
}

void xBinPrepare(BinSet& b1, BinSet& b2) {
    for (std::size_t i = 0; i < b1.size(); ++i) {
        b1[i].velocityVectorGenerator();
        b2[i].velocityVectorGenerator();
        b1[i].workVectorGenerator();
        b2[i].workVectorGenerator();
    }
}

double maximumAbs(double a, double b) {
    return std::fmax(std::fabs(a), std::fabs(b));
}

double minimumAbs(double a, double b) {
    return std::fmin(std::fabs(a), std::fabs(b));
}
