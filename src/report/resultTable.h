// A result table as the estimators hand it over: the file it goes to, its
// columns with their units, and its rows, made one at a time in order by the
// estimator that owns them. The rows are made as the writer asks for them,
// never all at once, so a table of a million bins takes the memory of one
// row, and a running sum along the bins (the PMF, its errors) is added in the
// order of the rows, which fixes its last digits. The writer (results/)
// formats the cells and computes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pulldist {

struct TableColumn {
    std::string name;
    std::string unit;  // "Angstrom", "kcal/mol", "1" for counts, flags and ratios
};

// One cell: a real in its shortest text, a count, or a word.
struct TableCell {
    enum class Kind { real, count, word } kind = Kind::real;
    double real = 0;
    std::int64_t count = 0;
    const char* word = "";
};

// The cells of the row under way, appended in column order.
class TableRow {
public:
    TableRow& real(double v) {
        cells_.push_back({TableCell::Kind::real, v, 0, ""});
        return *this;
    }
    TableRow& count(std::int64_t v) {
        cells_.push_back({TableCell::Kind::count, 0, v, ""});
        return *this;
    }
    TableRow& flag(bool v) { return count(v ? 1 : 0); }
    TableRow& word(const char* v) {
        cells_.push_back({TableCell::Kind::word, 0, 0, v});
        return *this;
    }
    const std::vector<TableCell>& cells() const { return cells_; }
    void clear() { cells_.clear(); }

private:
    std::vector<TableCell> cells_;
};

struct ResultTable {
    std::string file;  // its name in work_distributions/
    std::vector<TableColumn> columns;
    std::size_t rows = 0;
    // Row i into `row`, called for i = 0, 1, ... rows - 1 in that order, once each.
    std::function<void(std::size_t i, TableRow& row)> makeRow;
};

// The table of `tables` that goes to `file`, or nullptr.
inline ResultTable* tableNamed(std::vector<ResultTable>& tables, const std::string& file) {
    for (ResultTable& t : tables) {
        if (t.file == file) return &t;
    }
    return nullptr;
}

// Columns that a later estimator adds at the end of an earlier one's table,
// so that readers of the columns before them keep working: `cells` appends
// the cells of row i after the table's own, for the rows in their order.
inline void appendColumns(ResultTable& table, const std::vector<TableColumn>& columns,
                          std::function<void(std::size_t i, TableRow& row)> cells) {
    table.columns.insert(table.columns.end(), columns.begin(), columns.end());
    table.makeRow = [own = std::move(table.makeRow), cells = std::move(cells)](std::size_t i, TableRow& row) {
        own(i, row);
        cells(i, row);
    };
}

}  // namespace pulldist
