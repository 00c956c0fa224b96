#include "outputFile.h"

#include <cerrno>
#include <cstring>

#include "common/outputFolder.h"
#include "convertError.h"

namespace pullconvert {

namespace {

pulldist::GuardRules converterRules() {
    pulldist::GuardRules rules;
    rules.temporaryPrefix = temporaryPrefix;
    // A crash of the machine must not leave an empty FR.txt in place of the
    // earlier one.
    rules.syncBeforeRename = true;
    return rules;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), guard_(converterRules()) {
    if (path == "-") return;
    try {
        output_ = &guard_.open(path, pulldist::Devices::writtenInPlace);
        stream_ = output_->stream();
        // A device's folder (/dev) holds no temporary of ours.
        if (!output_->inPlace()) guard_.removeEndedRunsTemporaries(pulldist::folderOf(path));
    } catch (const pulldist::OutputError& e) {
        // What stands at the name is the option's value to mend.
        if (e.kind() == pulldist::OutputError::Kind::refused) throw UsageError("-o " + path + ": " + e.reason());
        throw InputError(e.what());
    }
}

void OutputFile::commit() {
    if (isStandardOutput()) {
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            throw InputError(std::string("cannot write to standard output: ") + std::strerror(errno));
        }
        return;
    }
    try {
        guard_.commit();
    } catch (const pulldist::OutputError& e) {
        throw InputError(e.what());
    }
    stream_ = nullptr;
}

}  // namespace pullconvert
