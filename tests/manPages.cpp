#include "manPages.h"

#include <sstream>

#include "testFiles.h"

namespace testing_support {

namespace {

// The section of the man page at `path`; "" when it has none.
std::string manOptionsSection(const std::string& path) {
    const std::string page = readFile(path);
    const std::size_t section = page.find("\n.SH OPTIONS\n");
    if (section == std::string::npos) return "";
    const std::size_t first = page.find("\n.TP\n", section);
    const std::size_t next = page.find("\n.SH ", section + 1);
    if (first == std::string::npos || first > next) return "";
    return page.substr(first + 1, next == std::string::npos ? std::string::npos : next - first);
}

// "" when the two texts are equal, else the first line that differs in both.
std::string firstDifferentLine(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "";
        if (!moreA || !moreB || la != lb) {
            return "line " + std::to_string(line) + " of the section: the table renders \"" +
                   (moreA ? la : std::string("(the end)")) + "\", the man page holds \"" +
                   (moreB ? lb : std::string("(the end)")) + "\"";
        }
    }
}

}  // namespace

std::string manPageDrift(const std::string& rendered, const std::string& path, const std::string& sectionFile) {
    const std::string difference = firstDifferentLine(rendered, manOptionsSection(path));
    if (difference.empty()) return "";
    writeFile(sectionFile, rendered);
    return path + ": " + difference + "; the section as the table renders it is in " + sectionFile +
           ": put it in place of the man page's from its first .TP to the next .SH";
}

}  // namespace testing_support
