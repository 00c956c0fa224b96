#include "runSet.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace pullsim {

namespace {

const char* const alwaysWritten[] = {"FR.txt", "exactPMF.txt", "answers.txt"};

// The names the list of an earlier run holds; none when there is no list, or
// it is no regular file (nothing is followed to another file).
std::set<std::string> listedNames(const std::string& dir) {
    const std::string path = dir + "/" + setListName;
    struct stat st;
    std::set<std::string> names;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') names.insert(line);
    }
    return names;
}

}  // namespace

std::vector<std::string> runFileNames(const Settings& s) {
    std::vector<std::string> names(std::begin(alwaysWritten), std::end(alwaysWritten));
    for (EngineFormat f : s.formats) {
        for (std::string& name : formatFileNames(f, s.pulling)) names.push_back(std::move(name));
    }
    return names;
}

bool isSimulatorFileName(const std::string& name) {
    return std::find(std::begin(alwaysWritten), std::end(alwaysWritten), name) != std::end(alwaysWritten) ||
           isEngineFileName(name);
}

EarlierFiles earlierFilesLeft(const std::string& dir, const std::vector<std::string>& names) {
    const std::set<std::string> written(names.begin(), names.end());
    const std::set<std::string> listed = listedNames(dir);
    EarlierFiles left;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return left;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!isSimulatorFileName(name) || written.count(name)) continue;
        (listed.count(name) ? left.listed : left.unlisted).push_back(name);
    }
    ::closedir(d);
    std::sort(left.listed.begin(), left.listed.end());
    std::sort(left.unlisted.begin(), left.unlisted.end());
    return left;
}

void writeSetList(std::FILE* out, const std::vector<std::string>& names) {
    std::fputs(
        "# pulldist-simulate: the files of the run in this folder; the next run here removes those it does not "
        "write\n",
        out);
    for (const std::string& name : names) std::fprintf(out, "%s\n", name.c_str());
}

std::string someOf(const std::vector<std::string>& names) {
    const std::size_t shown = names.size() <= 6 ? names.size() : 5;
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

}  // namespace pullsim
