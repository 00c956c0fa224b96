#include "mdpFile.h"

#include <cctype>
#include <limits>
#include <vector>

#include "convertError.h"
#include "textLines.h"

namespace pullconvert {

namespace {

std::string normalKey(std::string_view key) {
    std::string k;
    for (char c : key) k += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

std::string lower(std::string_view text) {
    return normalKey(text);
}

}  // namespace

bool PullCoordinate::angle() const {
    return geometry == "angle" || geometry == "angle-axis" || geometry == "dihedral";
}

bool PullCoordinate::onSpring() const {
    return type == "umbrella" && haveK && k > 0;
}

PullCoordinate readPullCoordinate(const std::string& path, int coordinate) {
    PullCoordinate p;
    p.file = path;
    p.prefix = "pull-coord" + std::to_string(coordinate) + "-";
    LineReader lines(path);
    std::string_view line;
    std::string globalType, globalGeometry;
    bool ownType = false, ownGeometry = false;
    while (lines.next(line)) {
        const std::size_t comment = line.find(';');
        const std::string_view text = trimmed(line.substr(0, comment));
        const std::size_t equals = text.find('=');
        if (text.empty() || equals == std::string_view::npos) continue;
        const std::string key = normalKey(trimmed(text.substr(0, equals)));
        const std::string_view value = trimmed(text.substr(equals + 1));
        auto number = [&](double& into) {
            if (!readNumber(value, into)) {
                throw InputError(lines.where() + key + " = " + quoted(value) + " is not a number");
            }
        };
        if (key == p.prefix + "type") {
            p.type = lower(value);
            ownType = true;
        } else if (key == p.prefix + "geometry") {
            p.geometry = lower(value);
            ownGeometry = true;
        } else if (key == "pull" && lower(value) != "yes" && lower(value) != "no") {
            globalType = lower(value);
        } else if (key == "pull-geometry") {
            globalGeometry = lower(value);
        } else if (key == p.prefix + "k") {
            number(p.k);
            p.haveK = true;
        } else if (key == p.prefix + "rate") {
            number(p.rate);
        } else if (key == p.prefix + "init") {
            number(p.init);
            p.haveInit = true;
        } else if (key == p.prefix + "start") {
            p.start = lower(value) == "yes";
        }
    }
    if (!ownType && !globalType.empty()) p.type = globalType;
    if (!ownGeometry && !globalGeometry.empty()) p.geometry = globalGeometry;
    return p;
}

void requirePulledAtConstantRate(const PullCoordinate& pull) {
    const std::string where = pull.file + ": " + pull.prefix;
    if (pull.type != "umbrella" && pull.type != "constraint") {
        throw InputError(where + "type = " + pull.type +
                         ": the force is not that of a spring or constraint moving at a constant rate, which "
                         "pulldist's work needs (pull-coord-type = umbrella or constraint)");
    }
    if (pull.rate == 0) {
        throw InputError(where + "rate = 0: the reference does not move, so the run carries no pulling work (an "
                         "umbrella window); umbrella windows are analysed by WHAM, as gmx wham does");
    }
}

double runTemperature(const std::string& path) {
    LineReader lines(path);
    std::string_view line;
    std::vector<std::string_view> words;
    double temperature = std::numeric_limits<double>::quiet_NaN();
    while (lines.next(line)) {
        const std::string_view text = trimmed(line.substr(0, line.find(';')));
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || normalKey(trimmed(text.substr(0, equals))) != "ref-t") continue;
        splitWords(text.substr(equals + 1), words);
        for (std::size_t i = 0; i < words.size(); ++i) {
            double t = 0;
            if (!readNumber(words[i], t) || !(t > 0) || (i > 0 && t != temperature)) {
                return std::numeric_limits<double>::quiet_NaN();
            }
            temperature = t;
        }
    }
    return temperature;
}

}  // namespace pullconvert
