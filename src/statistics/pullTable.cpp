#include "statistics/pullTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "common/userError.h"
#include "report/tableUnits.h"

namespace pulldist {

namespace {

constexpr double notReached = std::numeric_limits<double>::quiet_NaN();

// A spooled row: the input, the direction and whether it reached the last
// edge, where it started and ended, then its work at every edge.
struct RowHead {
    std::int64_t file;
    std::int64_t flags;  // 1: forward, 2: reached the last edge
    double start, end;
};

}  // namespace

PullTable::PullTable(std::size_t edges) : edges_(edges), works_(edges, notReached) {
    spool_ = std::tmpfile();
    if (!spool_) {
        throw UserError(std::string("cannot make a temporary file for the table of the pulls (") + pullWorksFileName +
                        "): " + std::strerror(errno));
    }
}

PullTable::~PullTable() {
    if (spool_) std::fclose(spool_);
}

double PullTable::bytesFor(std::size_t edges) {
    return static_cast<double>(sizeof(RowHead)) + 2 * static_cast<double>(edges) * sizeof(double);
}

void PullTable::started(std::size_t file, bool forward, double start) {
    if (open_) ended(end_);
    open_ = true;
    file_ = static_cast<std::int64_t>(file);
    forward_ = forward;
    start_ = start;
    end_ = start;
    reachedEnd_ = false;
    std::fill(works_.begin(), works_.end(), notReached);
}

void PullTable::reached(std::size_t edge, double work) {
    if (!open_ || edge >= edges_) return;
    works_[edge] = work;
    // The last edge a sweep of this direction passes: x_B forward, x_0 reverse.
    if (edge == (forward_ ? edges_ - 1 : 0)) reachedEnd_ = true;
}

void PullTable::ended(double end) {
    if (!open_) return;
    end_ = end;
    spool();
    open_ = false;
}

void PullTable::spool() {
    ++pulls_;
    if (static_cast<double>(pulls_) * static_cast<double>(edges_) > mostWorks) tooLarge_ = true;
    if (tooLarge_) return;
    const RowHead head{file_, (forward_ ? 1 : 0) | (reachedEnd_ ? 2 : 0), start_, end_};
    if (std::fwrite(&head, sizeof head, 1, spool_) != 1 ||
        std::fwrite(works_.data(), sizeof(double), edges_, spool_) != edges_) {
        failed_ = true;
    }
}

bool PullTable::readRow(std::size_t i) {
    if (i == 0 && std::fseek(spool_, 0, SEEK_SET) != 0) return false;
    RowHead head;
    if (std::fread(&head, sizeof head, 1, spool_) != 1) return false;
    if (std::fread(works_.data(), sizeof(double), edges_, spool_) != edges_) return false;
    file_ = head.file;
    forward_ = (head.flags & 1) != 0;
    reachedEnd_ = (head.flags & 2) != 0;
    start_ = head.start;
    end_ = head.end;
    return true;
}

ResultTable PullTable::table(const std::vector<double>& edges, const std::string& energyUnit) {
    if (open_) ended(end_);
    if (failed_ || std::fflush(spool_) != 0) {
        throw UserError(std::string("cannot keep the table of the pulls (") + pullWorksFileName +
                        ") in a temporary file: " + std::strerror(errno));
    }
    const Units u(energyUnit);
    ResultTable t;
    t.file = pullWorksFileName;
    t.columns = {{"pull", u.count},       {"input", u.count},  {"direction", "forward or reverse"},
                 {"x_start", u.length},   {"x_end", u.length}, {"reachedEnd", u.count}};
    for (std::size_t i = 0; i < edges.size(); ++i) t.columns.push_back({"W_" + std::to_string(i), u.energy});
    t.rows = static_cast<std::size_t>(pulls_);
    t.makeRow = [this](std::size_t i, TableRow& row) {
        if (!readRow(i)) {
            throw UserError(std::string("cannot read back the table of the pulls (") + pullWorksFileName +
                            ") from its temporary file: " + std::strerror(errno));
        }
        row.count(static_cast<std::int64_t>(i) + 1)
            .count(file_ + 1)
            .word(forward_ ? "forward" : "reverse")
            .real(start_)
            .real(end_)
            .flag(reachedEnd_);
        for (const double w : works_) row.real(w);
    };
    return t;
}

}  // namespace pulldist
