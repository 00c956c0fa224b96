#include "common/console.h"

#include <cerrno>

namespace pulldist {

namespace {
int firstError = 0;
}  // namespace

void flushConsole(std::FILE* out) {
    if (std::fflush(out) != 0 && firstError == 0) firstError = errno != 0 ? errno : EIO;
}

int consoleError() {
    return firstError;
}

}  // namespace pulldist
