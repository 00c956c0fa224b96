#include "namdSmdLog.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "convertError.h"

namespace pullconvert {

namespace {

// NAMD's factor from kcal/mol/Angstrom to pN (PNPERKCALMOL).
constexpr double pnPerKcalMolAngstrom = 69.479;

std::string lower(std::string_view text) {
    std::string s;
    for (char c : text) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

NamdSmd readNamdConfig(const std::string& path) {
    NamdSmd smd;
    LineReader lines(path);
    std::string_view line;
    std::vector<std::string_view> words;
    while (lines.next(line)) {
        const std::size_t comment = line.find('#');
        splitWords(line.substr(0, comment == std::string_view::npos ? line.size() : comment), words);
        if (words.size() < 2) continue;
        const std::string key = lower(words[0]);
        const bool wanted =
            key == "smdk" || key == "smdvel" || key == "smddir" || key == "timestep" || key == "langevintemp";
        if (!wanted) continue;
        const std::size_t count = key == "smddir" ? 3 : 1;
        double values[3] = {0, 0, 0};
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 >= words.size() || !readNumber(words[i + 1], values[i])) {
                throw InputError(lines.where() + std::string(words[0]) + ": the value " +
                                 quoted(i + 1 < words.size() ? words[i + 1] : "") +
                                 " is not a number (a Tcl variable?): give it on the command line instead");
            }
        }
        if (key == "smdk") {
            smd.spring = values[0];
            smd.haveSpring = true;
        } else if (key == "smdvel") {
            smd.velocity = values[0];
            smd.haveVelocity = true;
        } else if (key == "smddir") {
            for (int i = 0; i < 3; ++i) smd.direction[i] = values[i];
            smd.haveDirection = true;
        } else if (key == "timestep") {
            smd.stepFs = values[0];
            smd.haveStep = true;
        } else {
            smd.temperature = values[0];
        }
    }
    return smd;
}

// The unit vector along d. Scaled by its largest component first, so that a
// vector of any length whose squares would overflow or underflow (1e200,
// 1e-200) keeps its direction.
bool normalise(double (&d)[3]) {
    const double largest = std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
    if (!(largest > 0) || !std::isfinite(largest)) return false;
    for (double& c : d) c /= largest;
    const double norm = std::hypot(d[0], d[1], d[2]);
    for (double& c : d) c /= norm;
    return true;
}

NamdSmdLog::NamdSmdLog(const std::string& path, const NamdSmd& smd) : lines_(path), smd_(smd) {
    if (!normalise(smd_.direction)) {
        throw UsageError("namd-smd needs the pulling direction SMDDir, a vector that is not 0");
    }
    Record first;
    if (readLine(first)) {
        holdFirst(first);
    } else {
        throw InputError(path + ": no SMD lines (\"SMD  step  X Y Z  Fx Fy Fz\", written with SMD on): is this the "
                         "log of a NAMD steered run?");
    }
}

bool NamdSmdLog::readLine(Record& r) {
    std::string_view line;
    while (lines_.next(line)) {
        if (line.rfind("SMDTITLE:", 0) == 0) {
            titleSinceData_ = started_;
            continue;
        }
        if (line.rfind("SMD ", 0) != 0) continue;
        splitWords(line, words_);
        if (words_.size() != 8) {
            throw InputError(lines_.where() + "an SMD line holds the step, the centre of mass and the force (8 "
                             "fields), not " + std::to_string(words_.size()));
        }
        double values[7];
        const char* const columns[] = {"2 (the step)", "3 (X)", "4 (Y)", "5 (Z)", "6 (Fx)", "7 (Fy)", "8 (Fz)"};
        for (int i = 0; i < 7; ++i) values[i] = finiteNumber(words_[static_cast<std::size_t>(i + 1)], lines_, columns[i]);
        const double* n = smd_.direction;
        const double xi = values[1] * n[0] + values[2] * n[1] + values[3] * n[2];
        const double force = (values[4] * n[0] + values[5] * n[1] + values[6] * n[2]) / pnPerKcalMolAngstrom;
        const double step = values[0];
        if (!started_) lambda0_ = xi + force / smd_.spring - smd_.velocity * step;
        r = Record{};
        r.time = step;
        r.position = lambda0_ + smd_.velocity * step;
        r.value = xi;
        r.force = force;
        r.spring = smd_.spring;
        r.line = lines_.lineNumber();
        r.afterHeader = titleSinceData_;
        titleSinceData_ = false;
        started_ = true;
        // The spring's end found from this record, against the line.
        double allowed = 0;
        for (int i = 0; i < 3; ++i) {
            allowed += std::fabs(n[i]) * (halfLastDigit(values[1 + i]) +
                                          halfLastDigit(values[4 + i]) / pnPerKcalMolAngstrom / smd_.spring);
        }
        allowed = 3 * allowed + 1e-12 * std::fabs(r.position);
        const double off = std::fabs(xi + force / smd_.spring - r.position);
        if (off > allowed && off / allowed > (worstAllowed_ > 0 ? worst_ / worstAllowed_ : 0)) {
            worst_ = off;
            worstAllowed_ = allowed;
            worstLine_ = r.line;
        }
        return true;
    }
    return false;
}

bool NamdSmdLog::readNext(Record& r) {
    return readLine(r);
}

bool NamdSmdLog::rereadable() const {
    return lines_.regularFile();
}

Units NamdSmdLog::units() const {
    Units u;
    u.coordinate = "Angstrom";
    u.energy = "kcal/mol";
    return u;
}

Findings NamdSmdLog::findings() const {
    Findings found{{FindingKind::namdLambda,
                    lines_.path(),
                    {{"lambda0", lambda0_},
                     {"velocity", smd_.velocity},
                     {"x", smd_.direction[0]},
                     {"y", smd_.direction[1]},
                     {"z", smd_.direction[2]},
                     {"spring", smd_.spring}},
                    {},
                    {}}};
    if (worstLine_ != 0) {
        found.push_back({FindingKind::namdSpringOffLine,
                         lines_.path(),
                         {{"line", static_cast<double>(worstLine_)}, {"off", worst_}, {"allowed", worstAllowed_}},
                         {},
                         {}});
    }
    return found;
}

}  // namespace pullconvert
