/*
 * Collects rows and writes them as aligned text: Write first widens each column to its longest
 * title or cell, then WriteLine pads every cell of the title line and of each row to that width.
 */
#include "cli/text_table.h"

#include <algorithm>
#include <cassert>

namespace tavrel {

TextTable::TextTable(std::vector<Column> columns)
    : columns_(std::move(columns))
{
}

void TextTable::AddRow(std::vector<std::string> cells)
{
    // Write and WriteLine index widths and columns_ by cell position, so each row must hold
    // exactly one cell per column.
    assert(cells.size() == columns_.size());
    rows_.push_back(std::move(cells));
}

void TextTable::Write(std::ostream &out) const
{
    std::vector<std::size_t> widths;
    std::vector<std::string> titles;
    for (const Column &column : columns_) {
        widths.push_back(column.title.size());
        titles.push_back(column.title);
    }
    for (const auto &row : rows_) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    }
    WriteLine(out, titles, widths);
    for (const auto &row : rows_)
        WriteLine(out, row, widths);
}

void TextTable::WriteLine(std::ostream &out, const std::vector<std::string> &cells,
                          const std::vector<std::size_t> &widths) const
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string padding(widths[i] - cells[i].size(), ' ');
        if (i > 0)
            line += "  ";
        // A right-aligned cell gets its padding in front, so "7" in a column of width 3 becomes "
        // 7".
        line += columns_[i].align == Align::Right ? padding + cells[i] : cells[i] + padding;
    }
    // Removes the padding of a left-aligned last cell; on an all-blank line npos + 1 wraps to 0
    // and the line becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

} // namespace tavrel
