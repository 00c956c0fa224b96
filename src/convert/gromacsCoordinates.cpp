#include "gromacsCoordinates.h"

#include "convertError.h"
#include "mdpFile.h"

namespace pullconvert {

namespace {

bool wholeNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value > 0;
}

std::string listOf(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    }
    return text;
}

}  // namespace

std::vector<int> coordinatesIn(const XvgTable& pullf) {
    std::vector<int> found;
    if (pullf.legends().empty()) {
        for (std::size_t i = 1; i <= pullf.columns(); ++i) found.push_back(static_cast<int>(i));
        return found;
    }
    for (const std::string& legend : pullf.legends()) {
        int k = 0;
        if (wholeNumber(legend, k)) found.push_back(k);
    }
    return found;
}

int chooseCoordinate(const XvgTable& pullf, int requested, const std::string& mdp) {
    if (requested > 0) return requested;
    const std::vector<int> held = coordinatesIn(pullf);
    if (held.size() <= 1) return held.empty() ? 1 : held.front();
    std::string moving;
    if (!mdp.empty()) {
        std::vector<int> moved;
        for (int k : held) {
            if (readPullCoordinate(mdp, k).rate != 0) moved.push_back(k);
        }
        moving = moved.empty() ? " (by " + mdp + ", none moves)"
                               : " (by " + mdp + ", " + listOf(moved) + (moved.size() == 1 ? " moves)" : " move)");
    }
    throw InputError(pullf.path() + ": the files hold pull coordinates " + listOf(held) + moving +
                     ": choose the one pulled along with --coord K");
}

std::size_t legendColumn(const XvgTable& t, const std::string& legend) {
    const std::vector<std::string>& legends = t.legends();
    for (std::size_t i = 0; i < legends.size(); ++i) {
        if (legends[i] == legend) return i;
    }
    return legends.size();
}

std::size_t namedColumn(const XvgTable& t, const std::string& legend) {
    const std::size_t column = legendColumn(t, legend);
    if (column == t.legends().size()) {
        throw InputError(t.path() + ": no column has the legend \"" + legend + "\" (its legends: " +
                         listedLegends(t.legends()) + "); --coord chooses the coordinate");
    }
    return column;
}

std::size_t forceColumn(const XvgTable& pullf, int k) {
    const std::string name = std::to_string(k);
    if (!pullf.legends().empty()) return namedColumn(pullf, name);
    if (static_cast<std::size_t>(k) <= pullf.columns()) return static_cast<std::size_t>(k - 1);
    throw InputError(pullf.path() + ": --coord " + name + ", but the file has " + std::to_string(pullf.columns()) +
                     " force column(s) and no legends");
}

Finding coordinatesFinding(FindingKind kind, const std::string& subject, int coordinate,
                           const std::vector<double>& others) {
    return {kind,
            subject,
            {{"coordinate", static_cast<double>(coordinate)}},
            {{"name", "coordinate"}, {"option", "--coord"}},
            others};
}

Units gromacsUnits(bool angle, bool native) {
    Units u;
    u.energyDivisor = native ? 1 : kJPerKcal;
    u.energy = native ? "kJ/mol" : "kcal/mol";
    if (angle) {
        // The angle stays in degrees; the force on it, per radian, becomes a
        // force per degree so that F (x2 - x1) is the work.
        u.positionFactor = 1;
        u.forceDivisor = u.energyDivisor * degreesPerRadian;
        u.springDivisor = u.forceDivisor * degreesPerRadian;
        u.coordinate = "degrees";
    } else {
        u.positionFactor = native ? 1 : 10;
        u.forceDivisor = native ? 1 : 10 * kJPerKcal;
        u.springDivisor = native ? 1 : 100 * kJPerKcal;
        u.coordinate = native ? "nm" : "Angstrom";
    }
    return u;
}

std::string listedLegends(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    return list.empty() ? "none" : list;
}

}  // namespace pullconvert
