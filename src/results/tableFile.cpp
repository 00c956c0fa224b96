#include "results/tableFile.h"

#include "report/resultPaths.h"
#include "results/numberText.h"

namespace pulldist {

void writeTable(ResultSet& results, const ResultTable& table) {
    ResultFile file(results, inWorkDirectory(table.file));
    std::string header;
    for (const TableColumn& c : table.columns) header += (header.empty() ? "" : "  ") + c.name;
    file.row(header + "\n");
    RowText text(file.text());
    TableRow row;
    for (std::size_t i = 0; i < table.rows; ++i) {
        row.clear();
        table.makeRow(i, row);
        bool first = true;
        for (const TableCell& cell : row.cells()) {
            if (!first) text.text("  ");
            first = false;
            switch (cell.kind) {
                case TableCell::Kind::real:
                    text.shortest(cell.real);
                    break;
                case TableCell::Kind::count:
                    text.count(cell.count);
                    break;
                case TableCell::Kind::word:
                    text.text(cell.word);
                    break;
            }
        }
        text.line();
        file.rowWritten();
    }
    file.finish();
}

}  // namespace pulldist
