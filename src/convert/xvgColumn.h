// One column of a GROMACS xvg file of the pull code (pullx.xvg, pullf.xvg),
// chosen by its legend: header lines start with '#' (comments) or '@'
// (plot commands, among them `@ sN legend "..."`, which names data column
// N + 1 after the time); data rows are a time and tab-separated numbers.
#pragma once

#include <string>
#include <vector>

#include "records.h"
#include "textLines.h"

namespace pullconvert {

class XvgColumn {
public:
    // Reads the header and the first data row; `hint` is added to the
    // message when no column has the legend.
    XvgColumn(const std::string& path, const std::string& legend, const std::string& hint);

    // The next (time, value) pair; false at the end.
    bool next(double& time, double& value);
    const std::string& path() const { return lines_.path(); }
    // Whether the last line had no line end; known at the end.
    bool endsWithoutLineEnd() const { return lines_.endedWithoutLineEnd(); }
    // Whether the y axis label says some coordinate is an angle, in degrees.
    bool holdsAngles() const { return angles_; }

    // Of the records read so far.
    long long records() const { return records_; }
    double firstTime() const { return firstTime_; }
    double lastTime() const { return lastTime_; }
    // Mean time between records, 0 for fewer than two.
    double interval() const;

private:
    void readHeaderLine(std::string_view line);
    bool readRow(std::string_view line, double& time, double& value);
    LineReader lines_;
    std::string legend_;
    std::vector<std::string> legends_;  // by set number
    std::vector<std::string_view> words_;
    std::size_t column_ = 0;  // in a data row, 0 being the time
    bool angles_ = false, dataStarted_ = false, pending_ = false, ended_ = false;
    double pendingTime_ = 0, pendingValue_ = 0;
    long long records_ = 0;
    double firstTime_ = 0, lastTime_ = 0;
    TimeOrder order_;
};

}  // namespace pullconvert
