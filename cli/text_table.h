#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavrel {

// Columns padded to their widest cell, two spaces apart, no trailing blanks.
class TextTable
{
public:
    enum class Align { Left, Right };
    struct Column
    {
        std::string title;
        Align align = Align::Left;
    };

    explicit TextTable(std::vector<Column> columns);

    // Takes one cell per column.
    void AddRow(std::vector<std::string> cells);
    void Write(std::ostream &out) const;

private:
    void WriteLine(std::ostream &out, const std::vector<std::string> &cells,
                   const std::vector<std::size_t> &widths) const;

    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace tavrel
