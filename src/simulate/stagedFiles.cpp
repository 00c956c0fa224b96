#include "stagedFiles.h"

#include <algorithm>

#include "runSet.h"

namespace pullsim {

namespace {

pulldist::GuardRules simulatorRules() {
    pulldist::GuardRules rules;
    rules.temporaryPrefix = temporaryPrefix;
    return rules;
}

}  // namespace

StagedFiles::StagedFiles(std::string dir, std::vector<std::string> names)
    : dir_(std::move(dir)), names_(std::move(names)), guard_(simulatorRules()) {
    guard_.removeEndedRunsTemporaries(dir_);
    const EarlierFiles left = earlierFilesLeft(dir_, names_);
    if (!left.unlisted.empty()) {
        std::vector<std::string> paths;
        for (const std::string& name : left.unlisted) paths.push_back(pathOf(name));
        throw WriteError(
            someOf(paths) + (paths.size() == 1 ? " is" : " are") +
            " named as this program's files, but this run does not write " + (paths.size() == 1 ? "it" : "them") +
            " and no earlier run listed " + (paths.size() == 1 ? "it" : "them") + " as its own (in " +
            pathOf(setListName) + "): beside this run's files " + (paths.size() == 1 ? "it" : "they") +
            " would pass for part of it; remove " + (paths.size() == 1 ? "it" : "them") + ", or give another --dir");
    }
    for (const std::string& name : left.listed) guard_.removeWithCommit(pathOf(name));
    removed_ = left.listed;
    list_ = guard_.open(pathOf(setListName)).stream();
}

std::FILE* StagedFiles::create(const std::string& name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
        throw std::logic_error(name + " is not one of the files of the run's set");
    }
    return guard_.open(pathOf(name)).stream();
}

void StagedFiles::commit() {
    writeSetList(list_, names_);
    guard_.commit();
}

}  // namespace pullsim
