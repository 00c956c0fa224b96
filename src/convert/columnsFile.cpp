#include "columnsFile.h"

#include <algorithm>
#include <cctype>

#include "convertError.h"

namespace pullconvert {

namespace {

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool sameWordIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return i == a.size() && b[i] == '\0';
}

std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    return list;
}

}  // namespace

void ColumnsFile::split(std::string_view text) {
    if (commas_) {
        splitCommaFields(text, fields_);
    } else {
        splitWords(text, fields_);
    }
}

// The fields of the row just split as column names: a CSV name in quotes
// with each doubled quote made one.
std::vector<std::string> ColumnsFile::names() const {
    std::vector<std::string> n;
    for (std::string_view f : fields_) n.push_back(commas_ ? unquoted(f) : std::string(f));
    return n;
}

// A row of numbers, where an empty field (a CSV row ending in a comma) is no
// sign of a header.
bool ColumnsFile::allNumbers() const {
    double v = 0;
    bool any = false;
    for (std::string_view f : fields_) {
        if (f.empty()) continue;
        if (!readNumber(f, v)) return false;
        any = true;
    }
    return any;
}

ColumnsFile::ColumnsFile(const std::string& path, const ColumnChoice& choice) : lines_(path), choice_(choice) {
    // The '#' lines before the first row, any of which may be the header.
    std::vector<std::string> comments;
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == '#') {
            comments.emplace_back(trimmed(text.substr(1)));
            continue;
        }
        commas_ = text.find(',') != std::string_view::npos;
        split(text);
        if (!allNumbers()) {
            plainHeader_ = true;
            header_ = names();
            count_ = header_.size();
            chooseColumns();
            return;
        }
        // The first data row; the header is the last comment with as many
        // names as the row has numbers.
        count_ = fields_.size();
        const std::vector<std::string_view> row = fields_;
        for (auto c = comments.rbegin(); c != comments.rend() && header_.empty(); ++c) {
            split(*c);
            if (fields_.size() == count_) header_ = names();
        }
        fields_ = row;
        chooseColumns();
        Record first;
        readRow(first);
        holdFirst(first);
        return;
    }
    throw InputError(path + ": no rows of numbers");
}

std::size_t ColumnsFile::resolve(const std::string& choice, const char* option) const {
    if (allDigits(choice)) {
        const unsigned long n = choice.size() > 9 ? 0 : std::stoul(choice);
        if (n < 1 || n > count_) {
            throw InputError(lines_.path() + ": " + option + " " + choice + ": the file has columns 1 to " +
                             std::to_string(count_));
        }
        return n - 1;
    }
    if (header_.empty()) {
        throw InputError(lines_.path() + ": " + option + " " + choice +
                         ": the file has no header row naming its columns; give the column by number");
    }
    std::size_t found = 0;
    for (std::size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] != choice) continue;
        if (found != 0) {
            throw InputError(lines_.path() + ": " + option + " " + choice + ": columns " + std::to_string(found) +
                             " and " + std::to_string(i + 1) + " have that name; give the column by number");
        }
        found = i + 1;
    }
    if (found == 0) {
        throw InputError(lines_.path() + ": " + option + " " + choice +
                         ": no column has that name (the columns: " + listed(header_) + ")");
    }
    return found - 1;
}

void ColumnsFile::chooseColumns() {
    time_ = resolve(choice_.time, "--time");
    position_ = resolve(choice_.position, "--position");
    haveForce_ = !choice_.force.empty();
    haveWork_ = !choice_.work.empty();
    if (haveForce_) force_ = resolve(choice_.force, "--force");
    if (haveWork_) work_ = resolve(choice_.work, "--work");
    if (choice_.stepFs == 0 && !header_.empty() && sameWordIgnoringCase(header_[time_], "step")) {
        throw InputError(lines_.path() + ": the time column \"" + header_[time_] +
                         "\" counts MD steps: give the MD time step in fs with --step-fs");
    }
}

void ColumnsFile::readRow(Record& r) {
    if (fields_.size() != count_) {
        throw InputError(lines_.where() + "the row has " + std::to_string(fields_.size()) + " fields, not " +
                         std::to_string(count_) + " as " + (header_.empty() ? "the first row" : "the header") +
                         " (a line cut short?)");
    }
    auto column = [&](std::size_t i) {
        return std::to_string(i + 1) + (header_.empty() ? "" : " (\"" + header_[i] + "\")");
    };
    r = Record{};
    r.time = finiteNumber(fields_[time_], lines_, [&] { return column(time_); });
    r.position = finiteNumber(fields_[position_], lines_, [&] { return column(position_); });
    if (haveForce_) r.force = finiteNumber(fields_[force_], lines_, [&] { return column(force_); });
    if (haveWork_) r.work = finiteNumber(fields_[work_], lines_, [&] { return column(work_); });
    r.line = lines_.lineNumber();
    r.afterHeader = headerSinceData_;
    headerSinceData_ = false;
}

bool ColumnsFile::readNext(Record& r) {
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == '#') {
            headerSinceData_ = true;
            continue;
        }
        split(text);
        if (plainHeader_ && fields_.size() == header_.size() && names() == header_) {
            headerSinceData_ = true;  // the header again, after a restart
            continue;
        }
        readRow(r);
        return true;
    }
    return false;
}

bool ColumnsFile::rereadable() const {
    return lines_.regularFile();
}

Units ColumnsFile::units() const {
    Units u;
    const bool nm = choice_.lengthUnit == "nm", kJ = choice_.energyUnit == "kJ/mol";
    u.positionFactor = nm ? 10 : 1;
    u.energyDivisor = kJ ? kJPerKcal : 1;
    u.forceDivisor = u.energyDivisor * u.positionFactor;
    u.springDivisor = u.forceDivisor * u.positionFactor;
    u.coordinate = choice_.lengthUnit.empty() ? "the unit of the position column" : "Angstrom";
    u.energy = choice_.energyUnit.empty() ? "the energy unit of the force column" : "kcal/mol";
    return u;
}

TimeUnit ColumnsFile::timeUnit() const {
    if (choice_.stepFs > 0) return TimeUnit{"steps", choice_.stepFs};
    return TimeUnit{};
}

Findings ColumnsFile::findings() const {
    Findings found;
    if (haveWork_) {
        const std::string name = header_.empty() ? std::to_string(work_ + 1) : header_[work_];
        found.push_back({FindingKind::columnsWork, lines_.path(), {}, {{"column", name}}, {}});
    }
    for (const Finding& f : lines_.findings()) found.push_back(f);
    return found;
}

}  // namespace pullconvert
