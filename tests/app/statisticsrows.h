#ifndef YB_TESTS_APP_STATISTICSROWS_H
#define YB_TESTS_APP_STATISTICSROWS_H

#include "app/csv/generalstats.h"
#include "model/engine/ybsimulation.h"
#include "tests/app/csvcells.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

// The statistics file of sim with its header and the given number of rows,
// as lines of cells; text receives the file as written.
inline std::vector<std::vector<std::string>> statisticsLines(YbSimulation& sim, int rows, std::string& text)
{
  auto* stream = new std::ostringstream;
  {
    GeneralStats writer(stream, sim, "seed", "stats.csv", 1);
    for (int i = 0; i < rows; ++i)
      writer.saveRow(sim);
    text = stream->str();
  }
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(cellsOf(line));
  return lines;
}

// The first row's cells by column name.
inline std::map<std::string, std::string> firstRowByColumn(const std::vector<std::vector<std::string>>& lines)
{
  std::map<std::string, std::string> byName;
  for (std::size_t i = 0; i < lines[0].size(); ++i)
    byName[lines[0][i]] = lines[1].at(i);
  return byName;
}

#endif
