// One run at a time in a folder: two runs writing the same result files
// would corrupt each other's.
#pragma once

#include <string>

namespace pulldist {

constexpr const char* lockFileName = ".pulldist.lock";

// Takes an advisory lock (flock) on the lock file in `folder`, created if
// missing, and writes this process's number into it. A folder that another
// run holds is refused with a UserError naming that run's process, and its
// lock file is left as it is. The lock ends with the process, however it ends.
class RunLock {
public:
    explicit RunLock(const std::string& folder);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace pulldist
