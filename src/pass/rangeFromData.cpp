#include "pass/rangeFromData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "reading/lineScanner.h"
#include "reading/step.h"
#include "reading/trajectoryFile.h"

namespace pulldist {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// What the sweeps of one length class hold, for one direction (one-way
// pulls) and for both (the span every sweep crosses). Oriented values u = d x
// for direction d, so that a pull always moves up u.
struct SweepClass {
    std::int64_t count = 0;
    double lastStartU = -inf;    // the last start, along the pull
    double firstEndU = inf;      // the first end
    double farthestU = -inf;
    double highestLow = -inf, lowestHigh = inf;  // the span every sweep crosses
    double moved = 0;
    std::int64_t movingLines = 0;
};

// Sweeps are kept by the binary order of their length, so that those shorter
// than a tenth of the longest can be left out at the end without keeping the
// sweeps themselves: memory is the same however many sweeps the log holds.
constexpr int lengthClasses = 2200;
constexpr int classOffset = 1100;

int classOf(double length) {
    int exponent = 0;
    std::frexp(length, &exponent);
    return std::clamp(exponent + classOffset, 0, lengthClasses - 1);
}

// The upper bound of a class's lengths.
double classTop(int c) {
    return std::ldexp(1.0, c - classOffset);
}

class SweepExtents {
public:
    void startFile() { close(); }

    void line(double X1, double X2) {
        if (!(std::isfinite(X1) && std::isfinite(X2))) {
            close();
            return;
        }
        const double dX = X2 - X1;
        const int d = dX > 0 ? 1 : dX < 0 ? -1 : 0;
        if (open_) {
            const bool jumps = std::fabs(X1 - lastX2_) > std::max(std::fabs(dX), lastLength_);
            const bool turns = d != 0 && direction_ != 0 && d != direction_;
            if (jumps || turns) close();
        }
        if (!open_) {
            open_ = true;
            direction_ = 0;
            start_ = X1;
            low_ = high_ = X1;
            moved_ = 0;
            moving_ = 0;
        }
        if (direction_ == 0) direction_ = d;
        low_ = std::min(low_, X2);
        high_ = std::max(high_, X2);
        if (d != 0) {
            moved_ += std::fabs(dX);
            ++moving_;
            lastLength_ = std::fabs(dX);
        }
        lastX2_ = X2;
    }

    void close() {
        if (open_ && direction_ != 0) {
            const double length = std::fabs(lastX2_ - start_);
            const int c = classOf(length);
            longest_ = std::max(longest_, length);
            SweepClass& k = classes_[direction_ > 0 ? 0 : 1][c];
            const double d = direction_;
            ++k.count;
            k.lastStartU = std::max(k.lastStartU, d * start_);
            k.firstEndU = std::min(k.firstEndU, d * lastX2_);
            k.farthestU = std::max(k.farthestU, d * lastX2_);
            k.highestLow = std::max(k.highestLow, low_);
            k.lowestHigh = std::min(k.lowestHigh, high_);
            k.moved += moved_;
            k.movingLines += moving_;
            std::vector<SweepEnd>& ends = ends_[direction_ > 0 ? 0 : 1];
            if (ends.size() < mostEndsKept) ends.push_back({d * lastX2_, c});
        }
        open_ = false;
    }

    // The pulls of one direction that end beyond `firstEndU` by more than
    // `by`: -1 when too many sweeps went by to keep their ends.
    std::int64_t beyond(int side, double firstEndU, double by) const {
        const std::vector<SweepEnd>& ends = ends_[side];
        if (ends.size() >= mostEndsKept) return -1;
        std::int64_t n = 0;
        for (const SweepEnd& e : ends) n += classTop(e.lengthClass) >= longest_ / 10 && e.u > firstEndU + by;
        return n;
    }

    // The classes of one direction that hold pulls: lengths from a tenth of
    // the longest on (the class that holds that tenth included).
    SweepClass pullsOf(int side) const {
        SweepClass all;
        for (int c = 0; c < lengthClasses; ++c) {
            const SweepClass& k = classes_[side][c];
            if (k.count == 0 || classTop(c) < longest_ / 10) continue;
            all.count += k.count;
            all.lastStartU = std::max(all.lastStartU, k.lastStartU);
            all.firstEndU = std::min(all.firstEndU, k.firstEndU);
            all.farthestU = std::max(all.farthestU, k.farthestU);
            all.highestLow = std::max(all.highestLow, k.highestLow);
            all.lowestHigh = std::min(all.lowestHigh, k.lowestHigh);
            all.moved += k.moved;
            all.movingLines += k.movingLines;
        }
        return all;
    }

private:
    // The end of every sweep, oriented, with the class of its length, up to
    // a bound: for how many pulls reach further than every one does.
    struct SweepEnd {
        double u;
        int lengthClass;
    };
    static constexpr std::size_t mostEndsKept = 1000000;

    SweepClass classes_[2][lengthClasses];  // [0] moving up x, [1] down
    std::vector<SweepEnd> ends_[2];
    double longest_ = 0;
    bool open_ = false;
    int direction_ = 0;
    double start_ = 0, lastX2_ = 0, lastLength_ = 0, low_ = 0, high_ = 0, moved_ = 0;
    std::int64_t moving_ = 0;
};

void readExtents(const PassOptions& options, SweepExtents& extents) {
    LineReaders readers(options.vectorReader);
    for (const std::string& path : options.paths) {
        const TrajectoryFile file(path);
        extents.startFile();
        scanLines(
            file.fd(), path,
            [&](std::int64_t, const double fields[fieldsPerLine], int) {
                const Step s = stepFromFields(fields);
                extents.line(s.X1, s.X2);
            },
            readers, options.blockSize, file.size());
    }
    extents.close();
}

// One-way pulls moving d = +1 up x or -1 down: from their common start to
// the end they all reach, each found end moved inward by half a line.
RangeFromData oneWayRange(const SweepExtents& extents, const SweepClass& pulls, int d, std::optional<double> givenStart,
                          std::optional<double> givenEnd, double halfLine) {
    RangeFromData r;
    r.oneWay = true;
    r.sweeps = pulls.count;
    r.halfLine = halfLine;
    r.spanStart = d * pulls.lastStartU;
    r.spanEnd = d * pulls.firstEndU;
    r.farthest = d * pulls.farthestU;
    // Ends that differ by the rounding of their last digits reach as far.
    r.reachFurther = extents.beyond(d > 0 ? 0 : 1, pulls.firstEndU, halfLine);
    r.start = givenStart ? *givenStart : r.spanStart + d * halfLine;
    r.end = givenEnd ? *givenEnd : r.spanEnd - d * halfLine;
    r.found = d * (r.end - r.start) > 0;
    if (!r.found) r.why = "the pulls' common start does not lie before the end every pull reaches";
    return r;
}

// Back and forth: the span every sweep crosses, upwards unless a given end
// says otherwise.
RangeFromData backAndForthRange(const SweepClass& up, const SweepClass& down, std::optional<double> givenStart,
                                std::optional<double> givenEnd, double halfLine) {
    RangeFromData r;
    r.sweeps = up.count + down.count;
    r.halfLine = halfLine;
    r.spanStart = std::max(up.highestLow, down.highestLow);
    r.spanEnd = std::min(up.lowestHigh, down.lowestHigh);
    const double low = r.spanStart + halfLine, high = r.spanEnd - halfLine;
    // The found end that lies farther from a given one.
    const auto farther = [&](double given) { return std::fabs(given - low) > std::fabs(given - high) ? low : high; };
    r.start = givenStart ? *givenStart : givenEnd ? farther(*givenEnd) : low;
    r.end = givenEnd ? *givenEnd : givenStart ? farther(*givenStart) : high;
    r.found = high > low && r.end != r.start;
    if (!r.found) r.why = "no span is crossed both ways by every sweep";
    return r;
}

}  // namespace

RangeFromData rangeFromData(const PassOptions& options, std::optional<double> givenStart,
                            std::optional<double> givenEnd) {
    SweepExtents extents;
    readExtents(options, extents);
    const SweepClass up = extents.pullsOf(0), down = extents.pullsOf(1);
    const std::int64_t lines = up.movingLines + down.movingLines;
    if (lines == 0) {
        RangeFromData none;
        none.why = "no line of the inputs moves the coordinate";
        return none;
    }
    const double halfLine = (up.moved + down.moved) / static_cast<double>(lines) / 2;
    if (down.count == 0) return oneWayRange(extents, up, 1, givenStart, givenEnd, halfLine);
    if (up.count == 0) return oneWayRange(extents, down, -1, givenStart, givenEnd, halfLine);
    return backAndForthRange(up, down, givenStart, givenEnd, halfLine);
}

}  // namespace pulldist
