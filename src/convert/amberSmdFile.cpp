#include "amberSmdFile.h"

#include <algorithm>
#include <cmath>

#include "convertError.h"

namespace pullconvert {

namespace {

const char* const amberHeader = "# MD time (ps), CV, handle_position, spring_constant, work";

}  // namespace

AmberSmdFile::AmberSmdFile(const std::string& path, int cv, bool totalWork)
    : lines_(path), cv_(cv), totalWork_(totalWork) {
    bool header = false;
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == '#') {
            header = header || text == amberHeader;
            continue;
        }
        if (!header) {
            throw InputError(lines_.where() + "data before the header line \"" + amberHeader +
                             "\" that AMBER's steered MD writes: is this its output file?");
        }
        splitWords(text, words_);
        if (words_.size() < 5 || (words_.size() - 2) % 3 != 0) {
            throw InputError(lines_.where() + "the row has " + std::to_string(words_.size()) +
                             " fields; AMBER's steered MD writes a time, three numbers per CV and the work");
        }
        cvs_ = (words_.size() - 2) / 3;
        if (cv_ == 0 && cvs_ > 1) {
            throw InputError(lines_.path() + ": the file holds " + std::to_string(cvs_) +
                             " CVs: choose the one pulled along with --cv K");
        }
        if (cv_ == 0) cv_ = 1;
        if (static_cast<std::size_t>(cv_) > cvs_) {
            throw InputError(lines_.path() + ": --cv " + std::to_string(cv_) + ", but the file holds " +
                             std::to_string(cvs_) + " CV(s)");
        }
        previousHandle_.assign(cvs_, 0);
        lowHandle_.assign(cvs_, 0);
        highHandle_.assign(cvs_, 0);
        previousForce_.assign(cvs_, 0);
        Record first;
        readRow(first);
        holdFirst(first);
        return;
    }
    throw InputError(path + ": no rows of numbers");
}

void AmberSmdFile::readRow(Record& r) {
    if (words_.size() != 3 * cvs_ + 2) {
        throw InputError(lines_.where() + "the row has " + std::to_string(words_.size()) + " fields, not " +
                         std::to_string(3 * cvs_ + 2) + " as the first row (a line cut short?)");
    }
    const std::size_t k = static_cast<std::size_t>(cv_);
    r = Record{};
    r.time = finiteNumber(words_[0], lines_, "1 (the time)");
    const double work =
        finiteNumber(words_[3 * cvs_ + 1], lines_, [&] { return std::to_string(3 * cvs_ + 2) + " (the work)"; });
    for (std::size_t i = 1; i <= cvs_; ++i) {
        const double value = finiteNumber(words_[i], lines_,
                                          [&] { return std::to_string(i + 1) + " (CV " + std::to_string(i) + ")"; });
        const double handle = finiteNumber(words_[cvs_ + i], lines_, [&] {
            return std::to_string(cvs_ + i + 1) + " (handle of CV " + std::to_string(i) + ")";
        });
        const double spring = finiteNumber(words_[2 * cvs_ + i], lines_, [&] {
            return std::to_string(2 * cvs_ + i + 1) + " (spring of CV " + std::to_string(i) + ")";
        });
        const double force = spring * (handle - value);
        if (started_ && !headerSinceData_) {
            forceWork_ += 0.5 * (previousForce_[i - 1] + force) * (handle - previousHandle_[i - 1]);
        }
        previousHandle_[i - 1] = handle;
        lowHandle_[i - 1] = started_ ? std::min(lowHandle_[i - 1], handle) : handle;
        highHandle_[i - 1] = started_ ? std::max(highHandle_[i - 1], handle) : handle;
        previousForce_[i - 1] = force;
        if (i == k) {
            r.value = value;
            r.position = handle;
            r.force = force;
            r.spring = spring;
        }
    }
    if (started_ && !headerSinceData_) {
        columnWork_ += work - previousWork_;
        grossWork_ += std::fabs(work - previousWork_);
    }
    previousWork_ = work;
    if (cvs_ == 1 || totalWork_) r.work = work;
    r.line = lines_.lineNumber();
    r.afterHeader = headerSinceData_;
    headerSinceData_ = false;
    started_ = true;
}

bool AmberSmdFile::readNext(Record& r) {
    std::string_view line;
    while (lines_.next(line)) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == '#') {
            // The trailer "# <> total work done" is a comment too.
            headerSinceData_ = text == amberHeader || headerSinceData_;
            continue;
        }
        splitWords(text, words_);
        readRow(r);
        return true;
    }
    return false;
}

bool AmberSmdFile::rereadable() const {
    return lines_.regularFile();
}

Units AmberSmdFile::units() const {
    Units u;
    u.workOfAllCoordinates = totalWork_ && cvs_ > 1;
    u.coordinate = "Angstrom (radians for an angle)";
    u.energy = "kcal/mol";
    return u;
}

Findings AmberSmdFile::findings() const {
    Findings found;
    std::vector<double> moving;
    for (std::size_t i = 0; i < cvs_; ++i) {
        if (static_cast<int>(i + 1) != cv_ && highHandle_[i] > lowHandle_[i]) moving.push_back(static_cast<double>(i + 1));
    }
    const std::map<std::string, std::string> words{{"name", "CV"}, {"option", "--cv"}};
    const std::map<std::string, double> chosen{{"coordinate", static_cast<double>(cv_)}};
    if (cvs_ == 1) {
        found.push_back({FindingKind::amberWorkColumn, lines_.path(), {}, {}, {}});
    } else if (totalWork_) {
        found.push_back({FindingKind::totalWork, lines_.path(), chosen, words, moving});
    } else {
        found.push_back({FindingKind::amberCvForce,
                         lines_.path(),
                         {{"cvs", static_cast<double>(cvs_)}, {"cv", static_cast<double>(cv_)}},
                         {},
                         {}});
    }
    for (const Finding& f : lines_.findings()) found.push_back(f);
    if (!totalWork_ && !moving.empty()) found.push_back({FindingKind::otherCoordinatesMove, lines_.path(), chosen, words, moving});
    if (cvs_ > 1 && std::fabs(forceWork_ - columnWork_) > 0.01 * grossWork_) {
        found.push_back({FindingKind::amberForcesAgainstColumn,
                         lines_.path(),
                         {{"forceWork", forceWork_}, {"columnWork", columnWork_}},
                         {},
                         {}});
    }
    return found;
}

}  // namespace pullconvert
