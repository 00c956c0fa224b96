#include "reading/lineScanner.h"

#include <cstdlib>
#include <cstring>

namespace pulldist {

namespace {
bool scalarLinesAsked() {
    const char* setting = std::getenv("PULLDIST_SCALAR_LINES");
    return setting && *setting && std::strcmp(setting, "0") != 0;
}
}  // namespace

bool useVectorReader() {
    static const bool vector = !scalarLinesAsked() && vectorInstructionsAvailable();
    return vector;
}

}  // namespace pulldist
