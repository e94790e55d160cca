#include "legacy/params/jsonhandler.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>

namespace pt = boost::property_tree;

JSONHandler::~JSONHandler() = default;

void JSONHandler::parse(std::istream& in, pt::ptree& tree) const
{
  // Boost's reader would parse a failed stream as an empty text and report
  // "expected value" on line 1, which hides that the file never opened.
  if (!in)
    throw pt::json_parser_error("read error", "", 0);
  pt::ptree fresh;
  pt::read_json(in, fresh);
  tree.swap(fresh);
}

std::size_t JSONHandler::nesting(const std::string& text, std::size_t limit) const
{
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i)
  {
    const char c = text[i];
    if (inString)
    {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    }
    else if (c == '"')
      inString = true;
    else if (c == '{' || c == '[')
      deepest = std::max(deepest, ++depth);
    else if ((c == '}' || c == ']') && depth > 0)
      --depth;
  }
  return deepest;
}

namespace
{
bool blank(const std::string& text)
{
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The text between the elements of an indented XML file (blanks and line
// ends, kept by the XML reader as the value of a node with children) is
// layout, not data: dropped, so that a tree read from XML can be written as
// JSON. Any other value beside children is left for the writer to refuse.
void dropLayoutText(pt::ptree& node)
{
  if (node.empty())
    return;
  if (blank(node.data()))
    node.data().clear();
  for (auto& child : node)
    dropLayoutText(child.second);
}
}  // namespace

void JSONHandler::write(std::ostream& out, const pt::ptree& tree) const
{
  pt::ptree written = tree;
  dropLayoutText(written);
  pt::write_json(out, written, true);
}
