#ifndef YB_TESTS_APP_FILELINES_H
#define YB_TESTS_APP_FILELINES_H

#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

// The lines of a stream, a text or a file, without their line feeds.
inline std::vector<std::string> linesOf(std::istream& in)
{
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

inline std::vector<std::string> textLines(const std::string& text)
{
  std::istringstream in(text);
  return linesOf(in);
}

inline std::vector<std::string> fileLines(const std::filesystem::path& file)
{
  std::ifstream in(file);
  return linesOf(in);
}

// The rows of a statistics file after the given time step (the header left out).
inline std::vector<std::string> rowsAfter(const std::filesystem::path& csv, int time)
{
  std::vector<std::string> rows;
  const std::vector<std::string> all = fileLines(csv);
  for (std::size_t i = 1; i < all.size(); ++i)
    if (std::stoi(all[i]) > time)
      rows.push_back(all[i]);
  return rows;
}

#endif
