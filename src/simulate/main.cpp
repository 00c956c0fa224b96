// pulldist-simulate: writes FR.txt for a model pulling experiment whose PMF is
// known exactly, the exact PMF beside it, answers for pulldist, and on request
// the same run as MD engines write it.

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "common/outputGuard.h"
#include "common/version.h"
#include "simulate/simulation.h"
#include "simulate/simulatorOptions.h"

int main(int argc, char** argv) {
    // A write beyond the file size limit (ulimit -f) fails with EFBIG and is
    // reported, instead of ending the process with its temporaries left.
    std::signal(SIGXFSZ, SIG_IGN);
    pullsim::Settings settings;
    try {
        settings = pullsim::parseOptions(argc, argv);
    } catch (const pulldist::UsageError& e) {
        std::fprintf(stderr, "pulldist-simulate: %s\n%s\n", e.what(), pullsim::usageLine);
        return 2;
    }
    if (settings.help) {
        std::fputs(pullsim::usageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (settings.version) {
        std::printf("pulldist-simulate %s\n", pulldist::pulldistVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A stop removes the files not yet in place, as pulldist's does.
    pulldist::stopRemovesTemporaries("pulldist-simulate", pulldist::FilesNamed{"file", "files"});
    try {
        const std::string report = pullsim::simulate(settings);
        std::fputs(report.c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pulldist-simulate: %s\n", e.what());
        return 1;
    }
}
