/*
 * Rows are only collected until print runs, because a column is as wide as its widest title or
 * cell and that is known only once the last row is in. print measures everything first, then sends
 * titles and rows through the same line printer, so both line up alike.
 */
#include "tools/common/TextTable.h"

#include <algorithm>
#include <utility>

namespace zqltools {

namespace {
constexpr std::string_view kColumnGap = "  ";
}

std::size_t displayWidth(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9 and gives 1.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::addRow(std::vector<std::string> cells) {
  // A short row gains empty cells and a long one loses its extra cells, so print can index widths
  // by cell position.
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

void TextTable::print(std::ostream& out, std::string_view indent) const {
  std::vector<std::size_t> widths;
  for (const auto& column : columns_) widths.push_back(displayWidth(column.title));
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], displayWidth(row[i]));
    }
  }
  auto printLine = [&](auto cellAt) {
    std::string line(indent);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const std::string& cell = cellAt(i);
      // This cannot go below zero, since the width is the maximum over these same cells.
      const std::string pad(widths[i] - displayWidth(cell), ' ');
      if (i > 0) line += kColumnGap;
      line += columns_[i].align == Align::Right ? pad + cell : cell + pad;
    }
    // On a line of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, which clears
    // the line.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  };
  const bool hasHeader = std::any_of(columns_.begin(), columns_.end(),
                                     [](const Column& c) { return !c.title.empty(); });
  if (hasHeader) {
    printLine([&](std::size_t i) -> const std::string& { return columns_[i].title; });
  }
  for (const auto& row : rows_) {
    printLine([&](std::size_t i) -> const std::string& { return row[i]; });
  }
}

}  // namespace zqltools
