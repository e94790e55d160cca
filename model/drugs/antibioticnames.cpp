#include "model/drugs/antibioticnames.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <stdexcept>

std::vector<std::string> antibioticNames(const std::string& text)
{
  std::vector<std::string> names;
  if (text.empty())
    return names;
  // Blanks before the first name and after the last separate nothing.
  const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
  const std::size_t last = text.find_last_not_of(" \t\n\r\f\v");
  const std::string list = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  static const boost::regex separator("\\s*,\\s*|\\s+");
  // Every field between separators, the last one included even when empty.
  std::string::const_iterator start = list.begin();
  for (boost::sregex_iterator it(list.begin(), list.end(), separator), end; it != end; ++it)
  {
    names.emplace_back(start, (*it)[0].first);
    start = (*it)[0].second;
  }
  names.emplace_back(start, list.end());
  for (auto name = names.begin(); name != names.end(); ++name)
  {
    if (name->empty())
      throw std::runtime_error("Antibiotics to include '" + text + "': a name is empty");
    if (std::find(names.begin(), name, *name) != name)
      throw std::runtime_error("Antibiotics to include '" + text + "': " + *name + " is named twice");
  }
  return names;
}
