#include "common/outputFolder.h"

#include <sys/stat.h>

#include <cerrno>

namespace pulldist {

int makeFolderIfMissing(const std::string& path) {
    if (::mkdir(path.c_str(), 0775) != 0 && errno != EEXIST) return errno;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ENOTDIR;
    return 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace pulldist
