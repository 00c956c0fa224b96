#include "results/runResults.h"

#include <pthread.h>

#include <csignal>
#include <exception>
#include <thread>

#include "results/distributionFiles.h"
#include "results/pmfErrorsFile.h"
#include "results/pmfSummary.h"

namespace pulldist {

void writeRunResults(ResultSet& results, const BinSet& forward, const BinSet& reverse, double kT) {
    results.expect(2 * forward.bins.size() + 3);
    // The two directories do not wait for each other, and the number text of
    // one overlaps the file system work of the other. The thread leaves the
    // stop signals to this one, whose handler removes the temporaries of both.
    std::exception_ptr failure;
    std::thread velocity([&] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        try {
            writeVelocityDistributions(results, forward, reverse);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        writeWorkDistributions(results, forward, reverse);
        writePmfSummary(results, forward, reverse);
        writePmfErrors(results, forward, reverse);
        if (kT > 0) writeDiffusionProfile(results, forward, reverse, kT);
    } catch (...) {
        velocity.join();
        throw;
    }
    velocity.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace pulldist
