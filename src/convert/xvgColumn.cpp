#include "xvgColumn.h"

#include "convertError.h"

namespace pullconvert {

namespace {

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        if (!list.empty()) list += ", ";
        list += "\"" + n + "\"";
    }
    return list.empty() ? "none" : list;
}

}  // namespace

XvgColumn::XvgColumn(const std::string& path, const std::string& legend, const std::string& hint)
    : lines_(path), legend_(legend) {
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == '#' || text.front() == '@') {
            readHeaderLine(text);
            continue;
        }
        // The first data row: the legends so far name the columns.
        std::size_t found = 0;
        for (std::size_t set = 0; set < legends_.size(); ++set) {
            if (legends_[set] != legend_) continue;
            if (found != 0) {
                throw InputError(path + ": two columns have the legend \"" + legend_ + "\" (sets " +
                                 std::to_string(found - 1) + " and " + std::to_string(set) + ")");
            }
            found = set + 1;
        }
        if (found == 0) {
            throw InputError(path + ": no column has the legend \"" + legend_ + "\" (its legends: " + listed(legends_) +
                             ")" + hint);
        }
        column_ = found;
        dataStarted_ = true;
        pending_ = readRow(line, pendingTime_, pendingValue_);
        return;
    }
    throw InputError(path + ": no data rows (a time and its values) after the header");
}

// '#' lines are comments. Of the '@' lines only `@ sN legend "..."` matters,
// and the y axis label, which says "deg" when a coordinate is an angle.
void XvgColumn::readHeaderLine(std::string_view text) {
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
        throw InputError(lines_.where() + "the legend line \"" + std::string(text) +
                         "\" does not parse: expected @ sN legend \"name\"");
    }
    const std::string name(rest.substr(1, rest.size() - 2));
    if (dataStarted_) {
        if (set < legends_.size() && legends_[set] == name) return;
        throw InputError(lines_.where() + "the legend of set " + std::to_string(set) +
                         " changes after the data began: one file per run, please");
    }
    if (set >= legends_.size()) legends_.resize(set + 1);
    if (!legends_[set].empty() && legends_[set] != name) {
        throw InputError(lines_.where() + "set " + std::to_string(set) + " has two legends, \"" + legends_[set] +
                         "\" and \"" + name + "\"");
    }
    legends_[set] = name;
}

bool XvgColumn::readRow(std::string_view line, double& time, double& value) {
    splitWords(line, words_);
    if (words_.size() != legends_.size() + 1) {
        throw InputError(lines_.where() + "the row has " + std::to_string(words_.size()) +
                         " fields, but the legends name a time and " + std::to_string(legends_.size()) +
                         " columns (a line cut short?)");
    }
    time = finiteNumber(words_[0], lines_, "1 (the time)");
    value = finiteNumber(words_[column_], lines_, std::to_string(column_ + 1) + " (\"" + legend_ + "\")");
    const double values[1] = {value};
    if (!order_.keep(time, values, 1, lines_.where())) return false;
    if (records_ == 0) firstTime_ = time;
    lastTime_ = time;
    ++records_;
    return true;
}

bool XvgColumn::next(double& time, double& value) {
    if (pending_) {
        pending_ = false;
        time = pendingTime_;
        value = pendingValue_;
        return true;
    }
    if (ended_) return false;
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == '#' || text.front() == '@') {
            readHeaderLine(text);
            continue;
        }
        if (readRow(line, time, value)) return true;
    }
    ended_ = true;
    return false;
}

double XvgColumn::interval() const {
    return records_ < 2 ? 0 : (lastTime_ - firstTime_) / static_cast<double>(records_ - 1);
}

}  // namespace pullconvert
