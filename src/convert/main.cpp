// pulldist-convert: writes FR.txt for pulldist from the pulling output of an
// MD engine (GROMACS pull files, a PLUMED COLVAR, a Colvars trajectory or any
// table of columns, AMBER's steered MD output, NAMD's SMD log). The work is
// the library's; here only the command line, the report and the exit status.
#include <csignal>
#include <cstdio>
#include <exception>

#include "common/outputGuard.h"
#include "convert/conversion.h"
#include "convert/convertCommandLine.h"
#include "convert/convertError.h"
#include "convert/convertReport.h"

int main(int argc, char** argv) {
    using namespace pullconvert;
    // A file-size limit (ulimit -f) makes a write fail with EFBIG, which is
    // reported like any failed write, instead of killing the program with
    // its temporary left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A stop removes the temporary of FR.txt, as pulldist's stop does its own.
    pulldist::stopRemovesTemporaries("pulldist-convert", pulldist::FilesNamed{"file", "files"});
    try {
        const Request request = parseCommandLine(argc, argv);
        if (request.action == Request::Action::help) {
            std::fputs(helpText().c_str(), stdout);
            return 0;
        }
        if (request.action == Request::Action::version) {
            std::fputs(versionText().c_str(), stdout);
            return 0;
        }
        printReport(stderr, convert(request));
        return 0;
    } catch (const UsageError& e) {
        printFailure(stderr, e.what(), usage);
        return 2;
    } catch (const std::exception& e) {
        printFailure(stderr, e.what());
        return 1;
    }
}
