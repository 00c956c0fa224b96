#include "xvgTable.h"

#include "convertError.h"

namespace pullconvert {

namespace {

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

}  // namespace

XvgTable::XvgTable(const std::string& path) : lines_(path) {
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text == "&") continue;
        if (text.front() == '#' || text.front() == '@') {
            readHeaderLine(text);
            continue;
        }
        splitWords(text, words_);
        columns_ = words_.size() - 1;
        if (!legends_.empty() && legends_.size() != columns_) {
            throw InputError(lines_.where() + "the row has " + std::to_string(words_.size()) +
                             " fields, but the legends name a time and " + std::to_string(legends_.size()) +
                             " columns" +
                             (columns_ < legends_.size() ? " (a file of xmgrace's that holds each set as a block of its "
                                                           "own, after '&'? write it again with GROMACS)"
                                                         : ""));
        }
        dataStarted_ = true;
        pending_ = true;
        pendingLine_ = std::string(line);
        pendingLineNumber_ = lines_.lineNumber();
        return;
    }
    throw InputError(path + ": no data rows (a time and its values) after the header");
}

void XvgTable::choose(const std::vector<std::size_t>& columns) {
    chosen_ = columns;
}

// Of the '@' lines only the legends matter, the y axis label, which says
// "deg" when a coordinate is an angle, and the title, which says "Average"
// when the values are averages over each output interval.
Findings XvgTable::separatorFindings() const {
    if (separators_ == 0) return {};
    return {Finding{FindingKind::tableSeparators, path(), {{"count", static_cast<double>(separators_)}}, {}, {}}};
}

void XvgTable::readHeaderLine(std::string_view text) {
    if (dataStarted_) headerSinceData_ = true;
    if (text.front() == '#') return;
    std::string_view rest = trimmed(text.substr(1));
    if (startsWith(rest, "yaxis") && rest.find("deg") != std::string_view::npos) angles_ = true;
    if (rest.size() < 2 || rest[0] != 's' || rest[1] < '0' || rest[1] > '9') return;
    std::size_t i = 1;
    std::size_t set = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && set < 100000) {
        set = set * 10 + static_cast<std::size_t>(rest[i] - '0');
        ++i;
    }
    rest = trimmed(rest.substr(i));
    if (!startsWith(rest, "legend")) return;  // another attribute of the set
    rest = trimmed(rest.substr(6));
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"' || set >= 100000) {
        throw InputError(lines_.where() + "the legend line " + quoted(text) +
                         " does not parse: expected @ sN legend \"name\"");
    }
    const std::string name(rest.substr(1, rest.size() - 2));
    if (dataStarted_) {
        if (set < legends_.size() && legends_[set] == name) return;
        throw InputError(lines_.where() + "the legend of set " + std::to_string(set) +
                         " changes after the data began: one run's files, please");
    }
    if (set >= legends_.size()) legends_.resize(set + 1);
    if (!legends_[set].empty() && legends_[set] != name) {
        throw InputError(lines_.where() + "set " + std::to_string(set) + " has two legends, " + quoted(legends_[set]) +
                         " and " + quoted(name));
    }
    legends_[set] = name;
}

void XvgTable::readRow(std::string_view line, double& time, double* values) {
    splitWords(line, words_);
    if (words_.size() != columns_ + 1) {
        const std::string sets = separatorLine_ > 0 ? " (a new data set after the '&' of line " +
                                                          std::to_string(separatorLine_) + "?)"
                                                    : " (a line cut short?)";
        throw InputError(lines_.where() + "the row has " + std::to_string(words_.size()) + " fields, not " +
                         std::to_string(columns_ + 1) + " as the first row" + sets);
    }
    time = finiteNumber(words_[0], lines_, "1 (the time)");
    if (separatorLine_ > 0) {
        if (!(time > lastTime_)) {
            throw InputError(lines_.where() + "after the data-set separator '&' of line " +
                             std::to_string(separatorLine_) +
                             " the times start again, as in a file with one block per data set: this reader takes "
                             "the table GROMACS writes, every set a column; cut the file at line " +
                             std::to_string(separatorLine_) + " or write it again with GROMACS");
        }
        ++separators_;
        separatorLine_ = 0;
    }
    lastTime_ = time;
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        const std::size_t c = chosen_[i] + 1;
        values[i] = finiteNumber(words_[c], lines_, [&] {
            return std::to_string(c + 1) + (legends_.empty() ? "" : " (\"" + legends_[c - 1] + "\")");
        });
    }
}

bool XvgTable::next(double& time, double* values, long long& line, bool& afterHeader) {
    if (pending_) {
        pending_ = false;
        afterHeader = false;
        line = pendingLineNumber_;
        readRow(pendingLine_, time, values);
        return true;
    }
    if (ended_) return false;
    std::string_view text;
    while (lines_.next(text)) {
        const std::string_view t = trimmed(text);
        if (t.empty()) continue;
        if (t == "&") {
            separatorLine_ = lines_.lineNumber();
            continue;
        }
        if (t.front() == '#' || t.front() == '@') {
            readHeaderLine(t);
            continue;
        }
        afterHeader = headerSinceData_;
        headerSinceData_ = false;
        line = lines_.lineNumber();
        readRow(text, time, values);
        return true;
    }
    ended_ = true;
    return false;
}

}  // namespace pullconvert
