#include "common/replaceTogether.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "common/stopSignals.h"

namespace pulldist {

namespace {

// How the earlier file of a final name is kept while the new one goes in.
enum class Kept {
    none,    // the name held no file
    linked,  // a second name for it (the final name keeps it until the rename)
    moved,   // moved aside, on a file system without hard links
};

struct Earlier {
    Kept how = Kept::none;
    std::string name;  // where it is kept
};

std::string reason(int error) {
    return std::strerror(error);
}

// Errors of link(2) that mean "no hard links here", where moving the file
// aside still works; any other error (a file that may not be changed) stops
// the commit before anything is replaced.
bool withoutHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Keeps the file at `r.final`, if any, under a fresh name beside the
// temporary, which only this process makes names from. A link of the name
// itself: a symbolic link is kept as a link, its target never touched.
// Returns 0, or the errno of the failure.
int keepEarlier(const Replacement& r, Earlier& e) {
    for (int attempt = 0;; ++attempt) {
        e.name = r.temporary + ".old" + (attempt > 0 ? std::to_string(attempt) : std::string());
        if (::linkat(AT_FDCWD, r.final.c_str(), AT_FDCWD, e.name.c_str(), 0) == 0) {
            e.how = Kept::linked;
            return 0;
        }
        if (errno == ENOENT) {  // no earlier file
            e.name.clear();
            return 0;
        }
        if (errno == EEXIST) continue;
        if (!withoutHardLinks(errno)) return errno;
        struct stat st;
        if (::lstat(e.name.c_str(), &st) == 0) continue;
        if (::rename(r.final.c_str(), e.name.c_str()) != 0) return errno;
        e.how = Kept::moved;
        return 0;
    }
}

// After a failure: the earlier file back at its name, or, where there was
// none, the new file (if it went in) removed; the second name of a file
// never replaced dropped. "" when done, otherwise what could not be done.
std::string undo(const Replacement& r, const Earlier& e, bool replaced) {
    bool done = true;
    if (e.how == Kept::moved || (e.how == Kept::linked && replaced)) {
        done = ::rename(e.name.c_str(), r.final.c_str()) == 0;
    } else if (e.how == Kept::linked) {
        ::unlink(e.name.c_str());  // the final name still holds the same file
    } else if (replaced) {
        done = ::unlink(r.final.c_str()) == 0 || errno == ENOENT;
    }
    if (done) return "";
    if (e.how == Kept::none) return "the new " + r.final + " could not be removed (" + reason(errno) + ")";
    return "the earlier " + r.final + " could not be put back (" + reason(errno) + "): it is kept as " + e.name;
}

void addTo(std::string& list, const std::string& item) {
    if (item.empty()) return;
    if (!list.empty()) list += "; ";
    list += item;
}

ReplaceOutcome failed(const Replacement& r, const std::string& why) {
    ReplaceOutcome outcome;
    outcome.failure = "cannot put " + r.final + " in place: " + why;
    return outcome;
}

ReplaceOutcome removalFailed(const Replacement& r, const std::string& why) {
    ReplaceOutcome outcome;
    outcome.failure = "cannot remove " + r.final + ": " + why;
    return outcome;
}

}  // namespace

std::string failureMessage(const ReplaceOutcome& outcome, const std::string& file, const std::string& files) {
    if (outcome.notUndone.empty()) {
        return outcome.failure + "; no " + file + " of this run was put in place, earlier " + files +
               " are as they were";
    }
    return outcome.failure + "; earlier " + files + " were put back, except: " + outcome.notUndone;
}

ReplaceOutcome replaceTogether(const std::vector<Replacement>& files, const std::vector<Removal>& removals) {
    // The removals are kept and undone as the replacements are, their kept
    // name standing where a temporary would.
    std::vector<Replacement> all = files;
    for (const Removal& r : removals) all.push_back({r.keptAs, r.final});
    const std::size_t renames = files.size();
    // A name that only a directory can hold is found before anything changes.
    for (std::size_t i = 0; i < all.size(); ++i) {
        struct stat st;
        if (::lstat(all[i].final.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            return i < renames ? failed(all[i], "a directory of that name is in the way")
                               : removalFailed(all[i], "it is a directory");
        }
    }
    StopSignalsHeld held;
    std::vector<Earlier> earlier(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int error = keepEarlier(all[i], earlier[i]);
        if (error == 0) continue;
        ReplaceOutcome outcome = i < renames ? failed(all[i], reason(error)) : removalFailed(all[i], reason(error));
        for (std::size_t j = 0; j < i; ++j) addTo(outcome.notUndone, undo(all[j], earlier[j], false));
        return outcome;
    }
    // The renames, then the removals of the names still linked to their
    // earlier file (one moved aside is gone from its name already).
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool removal = i >= renames;
        if (removal && earlier[i].how != Kept::linked) continue;
        if (removal ? ::unlink(all[i].final.c_str()) == 0 || errno == ENOENT
                    : ::rename(all[i].temporary.c_str(), all[i].final.c_str()) == 0) {
            continue;
        }
        ReplaceOutcome outcome = removal ? removalFailed(all[i], reason(errno)) : failed(all[i], reason(errno));
        for (std::size_t j = 0; j < all.size(); ++j) {
            const bool vanished = j >= renames && earlier[j].how == Kept::none;  // nothing to remove or put back
            addTo(outcome.notUndone, undo(all[j], earlier[j], j < i && !vanished));
        }
        return outcome;
    }
    for (const Earlier& e : earlier) {
        if (e.how != Kept::none) ::unlink(e.name.c_str());
    }
    noteResultsInPlace();
    ReplaceOutcome outcome;
    outcome.inPlace = true;
    return outcome;
}

}  // namespace pulldist
