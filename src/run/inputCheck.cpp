#include "run/inputCheck.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

#include "common/outputFolder.h"
#include "common/userError.h"
#include "reading/trajectoryFile.h"
#include "results/resultFolders.h"
#include "run/runLock.h"

namespace pulldist {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

[[noreturn]] void refuse(const std::string& input, const std::string& what) {
    throw UserError("cannot read " + input + " as the trajectory: it is " + what +
                    ", which this run writes; give the log of the simulation with --input");
}

// The name in `directory` of the regular file `file` is, or "".
std::string nameIn(const std::string& directory, const struct stat& file) {
    DIR* d = ::opendir(directory.c_str());
    if (!d) return "";
    std::string found;
    while (const dirent* e = ::readdir(d)) {
        struct stat st;
        // A symbolic link among the results is replaced, never followed: its
        // target is safe.
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            sameFile(st, file)) {
            found = directory + "/" + e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The directory that holds the file `path` names, through every link.
bool parentOf(const std::string& path, struct stat& parent) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    const std::string folder = folderOf(real);
    std::free(real);
    return ::stat(folder.c_str(), &parent) == 0;
}

// Fails with a UserError naming `input` and the file it is when it is the
// lock file below `resultRoot`, or any file of the result directories there
// (compared by device and inode, so also through a symbolic or hard link):
// the run replaces the files of those directories, and the names of its
// distribution files are known only once the questions are answered.
void refuseInputThatTheRunWrites(const std::string& input, const std::string& resultRoot) {
    struct stat in;
    if (::stat(input.c_str(), &in) != 0) return;  // opening it says why
    const std::string lock = lockFilePath(resultRoot);
    struct stat st;
    if (::lstat(lock.c_str(), &st) == 0 && sameFile(st, in)) refuse(input, "the lock file " + lock);
    struct stat parent;
    const bool parentKnown = parentOf(input, parent);
    for (const char* directory : {velocityDirectory, workDirectory}) {
        const std::string path = pathBelow(resultRoot, directory);
        if (::stat(path.c_str(), &st) != 0) continue;
        // A file of one name is in a result directory when its directory is
        // one; only a file of several names needs the directory searched.
        if (in.st_nlink > 1 || !parentKnown || sameFile(parent, st)) {
            const std::string name = nameIn(path, in);
            if (!name.empty()) refuse(input, name + " of the result directory " + path);
        }
    }
}

}  // namespace

void checkInputs(const std::vector<std::string>& inputs, const std::string& resultRoot) {
    std::vector<FileIdentity> found;
    found.reserve(inputs.size());
    for (const std::string& input : inputs) {
        found.push_back(TrajectoryFile(input).identity());
        refuseInputThatTheRunWrites(input, resultRoot);
    }
    // One file given twice, under whatever name (./name, a symbolic or a
    // hard link), would count every step twice and make its "replicas" agree.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (std::size_t j = i + 1; j < inputs.size(); ++j) {
            if (found[i].device == found[j].device && found[i].inode == found[j].inode) {
                throw UserError("the inputs " + inputs[i] + " and " + inputs[j] +
                                " are the same file: its steps would count twice, and as replicas they would "
                                "agree by themselves; give each input once");
            }
        }
    }
}

}  // namespace pulldist
