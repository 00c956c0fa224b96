#include "outputCheck.h"

#include <sys/stat.h>

#include "convertError.h"

namespace pullconvert {

std::vector<std::string> filesReadBy(const Request& r) {
    std::vector<std::string> read = r.files;
    for (const auto& [x, f] : r.gromacsFiles) {
        if (!x.empty()) read.push_back(x);
        read.push_back(f);
    }
    read.insert(read.end(), r.mdps.begin(), r.mdps.end());
    if (!r.namdConfig.empty()) read.push_back(r.namdConfig);
    return read;
}

void checkOutputIsNoInput(const Request& r) {
    struct stat out;
    if (r.output == "-" || ::stat(r.output.c_str(), &out) != 0) return;
    for (const std::string& in : filesReadBy(r)) {
        struct stat s;
        if (::stat(in.c_str(), &s) == 0 && s.st_dev == out.st_dev && s.st_ino == out.st_ino) {
            throw InputError("-o " + r.output + " is the input " + in + ": the conversion would overwrite it");
        }
    }
}

}  // namespace pullconvert
