// A GROMACS xvg file of the pull code (pullx.xvg, pullf.xvg): '#' lines are
// comments, '@' lines plot commands, among them `@ sN legend "..."`, which
// names data column N + 1 after the time; GROMACS writes legends only when a
// file holds more than one data set. Data rows are the time and the sets'
// values, separated by tabs. A '&' line ends a data set in xmgrace's files;
// the rows after it are taken when they continue the table (a merged file),
// and refused otherwise.
#pragma once

#include <string>
#include <vector>

#include "textLines.h"

namespace pullconvert {

class XvgTable {
public:
    // Reads the header and the first data row.
    explicit XvgTable(const std::string& path);

    // The legends by column after the time, empty when the file has none.
    const std::vector<std::string>& legends() const { return legends_; }
    // The number of value columns after the time.
    std::size_t columns() const { return columns_; }
    // The value columns that next() hands out, counted from 0 after the time.
    void choose(const std::vector<std::size_t>& columns);

    // The next row: its time and the chosen values; false at the end.
    // `afterHeader` is set when header lines stand before it after data began.
    bool next(double& time, double* values, long long& line, bool& afterHeader);

    const std::string& path() const { return lines_.path(); }
    // Whether the file is a regular one, and the finding when its last line
    // has no line end, as every reader's LineReader gives them.
    bool regularFile() const { return lines_.regularFile(); }
    Findings findings() const { return lines_.findings(); }
    // Whether the y axis label says some coordinate is an angle, in degrees.
    bool holdsAngles() const { return angles_; }
    // The note on the data-set separators that were taken as part of the
    // table, with their count; none where there were none.
    Findings separatorFindings() const;

private:
    void readHeaderLine(std::string_view text);
    void readRow(std::string_view line, double& time, double* values);
    LineReader lines_;
    std::vector<std::string> legends_;  // by set number
    std::vector<std::string_view> words_;
    std::vector<std::size_t> chosen_;
    std::size_t columns_ = 0;
    bool angles_ = false, dataStarted_ = false, headerSinceData_ = false;
    bool pending_ = false, ended_ = false;
    std::string pendingLine_;
    long long pendingLineNumber_ = 0;
    long long separatorLine_ = 0, separators_ = 0;
    double lastTime_ = 0;
};

}  // namespace pullconvert
