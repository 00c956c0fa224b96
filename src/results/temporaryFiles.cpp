#include "results/temporaryFiles.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/stopSignals.h"

namespace pulldist {

namespace {
// Heap copies of the paths, so that the handler reads plain C strings; a
// freed place holds nullptr.
std::vector<char*>& temporaries() {
    static std::vector<char*> list;
    return list;
}
}  // namespace

std::size_t registerTemporary(const std::string& path) {
    char* copy = new char[path.size() + 1];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    StopSignalsHeld held;
    temporaries().push_back(copy);
    return temporaries().size() - 1;
}

void forgetTemporary(std::size_t place) {
    char* path = nullptr;
    {
        StopSignalsHeld held;
        std::swap(path, temporaries()[place]);
        while (!temporaries().empty() && temporaries().back() == nullptr) temporaries().pop_back();
    }
    delete[] path;
}

void removeTemporaries() {
    for (char* path : temporaries()) {
        if (path) ::unlink(path);
    }
}

}  // namespace pulldist
