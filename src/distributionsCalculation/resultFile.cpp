/*
 * Gives the position bins distinct file names and writes result files through plain POSIX
 * descriptors. Names start short and gain digits only within a group that collides. A file object
 * opens on construction, takes rows, and remembers its first failure: later rows are then dropped,
 * and the closing call reports the outcome of the whole file, so its answer counts only after the
 * last row.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "resultFiles.h"

namespace pulldist {

namespace {

std::string nameOf(const xBin& b, int digits) {
    return "Bin_" + formatBound(b.xi, digits) + "_to_" + formatBound(b.xf, digits) + "_Angstrom.txt";
}

constexpr int nameDigits = 6;
constexpr int mostDigits = 17;  // enough to tell any two different doubles apart

}  // namespace

std::vector<std::string> binFileNames(const BinSet& bins) {
    std::vector<std::string> names;
    names.reserve(bins.size());
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        names.push_back(nameOf(bins[i], nameDigits));
        byName[names.back()].push_back(i);
    }
    std::set<std::string> taken;
    // All short names are reserved before any group is lengthened, so a longer name cannot land on
    // one that another group or a single bin holds.
    for (const auto& entry : byName) taken.insert(entry.first);
    for (const auto& entry : byName) {
        const std::vector<std::size_t>& group = entry.second;
        if (group.size() < 2) continue;
        // The shared name is released because one member may keep that text at higher precision:
        // bounds 1 and 1.0000001 both print as 1 up to 7 digits, and at 8 the first is still 1.
        taken.erase(entry.first);
        // The fewest digits that set every bin of the group apart from the
        // others and from every name already in use.
        bool resolved = false;
        for (int digits = nameDigits + 1; digits <= mostDigits && !resolved; ++digits) {
            std::set<std::string> candidate;
            for (std::size_t i : group) candidate.insert(nameOf(bins[i], digits));
            // A set smaller than the group means two of its bins still print alike.
            bool clash = candidate.size() != group.size();
            for (const std::string& n : candidate) clash = clash || taken.count(n) != 0;
            if (clash) continue;
            for (std::size_t i : group) names[i] = nameOf(bins[i], digits);
            taken.insert(candidate.begin(), candidate.end());
            resolved = true;
        }
        if (!resolved) {
            for (std::size_t i : group) {
                const std::string base = nameOf(bins[i], mostDigits);
                // Cuts off the four characters of ".txt" so that the index goes before the
                // extension.
                names[i] = base.substr(0, base.size() - 4) + "_" + std::to_string(i) + ".txt";
                taken.insert(names[i]);
            }
        }
    }
    return names;
}

ResultFile::ResultFile(std::string path) : path_(std::move(path)) {
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("cannot open");
}

ResultFile::~ResultFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads errno, so call it before anything else can change that value.
void ResultFile::fail(const char* what) {
    if (!failed_) std::fprintf(stderr, "pulldist: %s %s: %s\n", what, path_.c_str(), std::strerror(errno));
    failed_ = true;
}

void ResultFile::row(const std::string& text) {
    if (failed_ || fd_ < 0) return;
    // Each row goes to the file as soon as it is complete.
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno; this gives the message a reason.
            if (n == 0) errno = ENOSPC;
            fail("cannot write");
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

bool ResultFile::close() {
    if (fd_ >= 0) {
        const int status = ::close(fd_);
        // Cleared whatever the status, so neither a second call nor the destructor closes the same
        // number again.
        fd_ = -1;
        if (status != 0) fail("cannot write");
    }
    return !failed_;
}

bool makeResultDirectory(const char* name) {
    if (::mkdir(name, 0775) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "pulldist: cannot create directory %s: %s\n", name, std::strerror(errno));
    return false;
}

}  // namespace pulldist
