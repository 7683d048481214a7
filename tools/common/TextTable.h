// Column-aligned text output; widths count UTF-8 characters, not bytes.
// The header line is left out when every column title is empty.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zqltools {

class TextTable {
 public:
  enum class Align { Left, Right };
  struct Column {
    std::string title;
    Align align = Align::Left;
  };

  explicit TextTable(std::vector<Column> columns);
  void addRow(std::vector<std::string> cells);
  void print(std::ostream& out, std::string_view indent = "") const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// Number of characters of a UTF-8 text.
std::size_t displayWidth(std::string_view text);

}  // namespace zqltools
