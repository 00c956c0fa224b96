#include "stagedFiles.h"

namespace pullsim {

namespace {

pulldist::GuardRules simulatorRules() {
    pulldist::GuardRules rules;
    rules.temporaryPrefix = temporaryPrefix;
    return rules;
}

}  // namespace

StagedFiles::StagedFiles(std::string dir) : dir_(std::move(dir)), guard_(simulatorRules()) {
    guard_.removeEndedRunsTemporaries(dir_);
}

std::FILE* StagedFiles::create(const std::string& name) {
    return guard_.open(pathOf(name)).stream();
}

}  // namespace pullsim
