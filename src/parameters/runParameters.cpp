#include "parameters/runParameters.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace pulldist {

BinGeometry RunParameters::geometry() const {
    BinGeometry g;
    g.positionBins = positionBins;
    g.start = rangeStart;
    g.binSize = binSize();
    g.timeStep = timeStepNs();
    g.velocityEntries = velocityBins;
    g.workEntries = workBins;
    return g;
}

std::string checkRangeEnd(double rangeEnd, double rangeStart) {
    if (rangeEnd == rangeStart) return "a final value different from the initial value";
    return {};
}

std::string checkTimeStep(double timeStepFs) {
    if (!(timeStepFs > 0)) return "a time step above 0 femtoseconds";
    return {};
}

std::string checkAtLeastOne(std::int32_t count, const char* whatIsCounted) {
    if (count < 1) return std::string("at least 1 ") + whatIsCounted;
    return {};
}

std::string gigabytes(double bytes) {
    // Three significant digits, without an exponent up to a million GB.
    const double gb = bytes / 1e9;
    char text[48];
    std::snprintf(text, sizeof text, gb >= 1000 && gb < 1e6 ? "%.0f GB" : "%.3g GB", gb);
    return text;
}

std::string checkBinGeometry(double rangeStart, double rangeEnd, std::int32_t positionBins) {
    if (positionBins < 1) return {};
    const double binSize = (rangeEnd - rangeStart) / static_cast<double>(positionBins);
    if (!std::isfinite(binSize) || binSize == 0) {
        return "a bin size that is finite and not 0; the range gives " + std::to_string(binSize) + " Angstrom";
    }
    // The two bin sets are created only if they fit; the bounds are checked
    // only then, one by one, as the bin sets will compute them.
    if (memoryNeeded(positionBins, 0, 0) > memoryAvailable().first) return {};
    double start = layoutEdge(rangeStart, 0, binSize);
    for (std::int32_t a = 0; a < positionBins; ++a) {
        const double end = layoutEdge(rangeStart, static_cast<std::int64_t>(a) + 1, binSize);
        if (!(std::isfinite(end) && end - start != 0)) {
            return "fewer bins: at this distance from 0 the bounds of bin " + std::to_string(a) +
                   " round to the same number, so the bin could hold no step";
        }
        start = end;
    }
    return {};
}

double memoryNeeded(std::int32_t positionBins, std::int32_t velocityBins, std::int32_t workBins) {
    const double perBin = static_cast<double>(sizeof(PositionBin)) +
                          (static_cast<double>(velocityBins > 0 ? velocityBins : 0) +
                           static_cast<double>(workBins > 0 ? workBins : 0)) *
                              static_cast<double>(sizeof(HistogramEntry));
    return 2 * static_cast<double>(positionBins > 0 ? positionBins : 0) * perBin;  // forward and reverse
}

std::pair<double, const char*> memoryAvailable() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::pair<double, const char*> available{
        pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 1e300,
        "the physical memory of this machine"};
    const struct {
        int resource;
        const char* name;
    } limits[] = {{RLIMIT_AS, "the address-space limit (ulimit -v)"}, {RLIMIT_DATA, "the data limit (ulimit -d)"}};
    for (const auto& l : limits) {
        struct rlimit r;
        if (::getrlimit(l.resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY &&
            static_cast<double>(r.rlim_cur) < available.first) {
            available = {static_cast<double>(r.rlim_cur), l.name};
        }
    }
    return available;
}

std::string checkMemory(const RunParameters& p) {
    const double needed = memoryNeeded(p.positionBins, p.velocityBins, p.workBins);
    const auto available = memoryAvailable();
    if (needed <= available.first) return {};
    return std::to_string(p.positionBins) + " position bins with " + std::to_string(p.workBins) + " work bins and " +
           std::to_string(p.velocityBins) + " velocity bins each need " + gigabytes(needed) +
           " for the histograms of both directions, more than the " + gigabytes(available.first) + " of " +
           available.second + "; ask for fewer bins";
}

std::string checkPositionBinMemory(std::int32_t positionBins) {
    const double needed = memoryNeeded(positionBins, 0, 0);
    const auto available = memoryAvailable();
    if (needed <= available.first) return {};
    return "fewer position bins: " + std::to_string(positionBins) + " need " + gigabytes(needed) +
           " for both directions before any histogram, more than the " + gigabytes(available.first) + " of " +
           available.second;
}

std::string checkMostStages(std::int32_t stages) {
    if (stages > mostStages) {
        return "at most " + std::to_string(mostStages) + " stages (each stage reads FR.txt once)";
    }
    return {};
}

}  // namespace pulldist
