#include "results/binFileNames.h"

#include <map>
#include <set>

#include "results/numberText.h"

namespace pulldist {

namespace {

std::string nameOf(const PositionBin& b, int digits) {
    return "Bin_" + formatBound(b.start, digits) + "_to_" + formatBound(b.end, digits) + "_Angstrom.txt";
}

constexpr int nameDigits = 6;
constexpr int mostDigits = 17;  // enough to tell any two different doubles apart

}  // namespace

std::vector<std::string> binFileNames(const BinSet& set) {
    const std::vector<PositionBin>& bins = set.bins;
    std::vector<std::string> names;
    names.reserve(bins.size());
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        names.push_back(nameOf(bins[i], nameDigits));
        byName[names.back()].push_back(i);
    }
    std::set<std::string> taken;
    for (const auto& entry : byName) taken.insert(entry.first);
    for (const auto& entry : byName) {
        const std::vector<std::size_t>& group = entry.second;
        if (group.size() < 2) continue;
        taken.erase(entry.first);
        // The fewest digits that set every bin of the group apart from the
        // others and from every name already in use.
        bool resolved = false;
        for (int digits = nameDigits + 1; digits <= mostDigits && !resolved; ++digits) {
            std::set<std::string> candidate;
            for (std::size_t i : group) candidate.insert(nameOf(bins[i], digits));
            bool clash = candidate.size() != group.size();
            for (const std::string& n : candidate) clash = clash || taken.count(n) != 0;
            if (clash) continue;
            for (std::size_t i : group) names[i] = nameOf(bins[i], digits);
            taken.insert(candidate.begin(), candidate.end());
            resolved = true;
        }
        if (!resolved) {
            for (std::size_t i : group) {
                const std::string base = nameOf(bins[i], mostDigits);
                names[i] = base.substr(0, base.size() - 4) + "_" + std::to_string(i) + ".txt";
                taken.insert(names[i]);
            }
        }
    }
    return names;
}

}  // namespace pulldist
