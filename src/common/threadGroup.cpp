#include "common/threadGroup.h"

#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/stopSignals.h"
#include "common/userError.h"

namespace pulldist {

void runOnThreads(unsigned tasks, const std::function<void(unsigned task)>& work) {
    if (tasks == 0) return;
    std::vector<std::exception_ptr> failures(tasks);
    std::vector<std::thread> threads;
    threads.reserve(tasks - 1);
    try {
        for (unsigned t = 1; t < tasks; ++t) {
            threads.emplace_back([&, t] {
                leaveSignalsToTheMainThread();
                try {
                    work(t);
                } catch (...) {
                    failures[t] = std::current_exception();
                }
            });
        }
        work(0);
    } catch (const std::system_error& e) {
        for (std::thread& w : threads) w.join();
        throw UserError(std::string("cannot start a thread (") + e.what() +
                        "): the system allows this process no more; no result file of this run was put in place");
    } catch (...) {
        for (std::thread& w : threads) w.join();
        throw;
    }
    for (std::thread& w : threads) w.join();
    for (const std::exception_ptr& f : failures) {
        if (f) std::rethrow_exception(f);
    }
}

}  // namespace pulldist
