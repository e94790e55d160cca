#ifndef YB_TESTS_APP_CSVCELLS_H
#define YB_TESTS_APP_CSVCELLS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The cells of one line of a statistics file: text cells unquoted (a doubled
// quote read as one), the others as written. Every cell ends with a comma.
inline std::vector<std::string> cellsOf(const std::string& line)
{
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i)
  {
    const char ch = line[i];
    if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"')
    {
      cell += '"';
      ++i;
    }
    else if (ch == '"')
      quoted = !quoted;
    else if (ch == ',' && !quoted)
    {
      cells.push_back(cell);
      cell.clear();
    }
    else
      cell += ch;
  }
  EXPECT_TRUE(cell.empty()) << "a line ends with a comma";
  return cells;
}

#endif
