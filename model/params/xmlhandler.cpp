/*
 * Reads parameter trees through Boost and writes them back in a layout of its own. Attributes live
 * under the <xmlattr> child of their element, so getFullPath builds keys through that child and
 * write_xml prints it inside the start tag before the other children. write_xml recurses with its
 * caller: the caller prints "<" and the name, the call prints the rest, and its result says
 * whether a closing tag is still due. nesting works on the raw text and needs no tree.
 */
#include "model/params/xmlhandler.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

namespace
{
const char* const ATTR_KEY = "<xmlattr>";
const char* const COMMENT_KEY = "<xmlcomment>";
const char* const TEXT_KEY = "<xmltext>";

// The reader has already replaced entities by their characters: write them
// back as entities so that a saved file is always well-formed. In attributes
// the quote is escaped too, and tabs and line ends are written as references,
// since a reader normalises raw ones to blanks.
std::string escape(const std::string& s, bool attribute)
{
  std::string out;
  out.reserve(s.size());
  for (char c : s)
  {
    // Each continue moves on to the next character of the loop, so an escaped character is not
    // also appended raw.
    switch (c)
    {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      default: break;
    }
    if (attribute)
    {
      switch (c)
      {
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#9;"; continue;
        case '\n': out += "&#10;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
      }
    }
    out += c;
  }
  return out;
}

// A comment has no escapes: a "--" inside it, or a "-" at its end, would end
// or break it, so a blank is put between.
std::string escapeComment(const std::string& s)
{
  std::string out;
  out.reserve(s.size() + 1);
  for (char c : s)
  {
    // Looks at the output, not the input, so a run is split throughout: "a---" becomes "a- - - ".
    if (c == '-' && !out.empty() && out.back() == '-')
      out += ' ';
    out += c;
  }
  if (!out.empty() && out.back() == '-')
    out += ' ';
  return out;
}
}  // namespace

XMLHandler::XMLHandler(const std::string& root) : ParamFileHandler(root), _settings{' ', 4, "utf-8"} {}

XMLHandler::~XMLHandler() = default;

void XMLHandler::parse(std::istream& in, boost::property_tree::ptree& tree) const
{
  boost::property_tree::read_xml(in, tree, 0);
}

// Counts open start tags without matching names; a self-closed element adds no level, so
// <a><b/><c></c></a> gives 2. The scan stops as soon as limit is passed, and the result is then
// limit + 1, not the full depth.
std::size_t XMLHandler::nesting(const std::string& text, std::size_t limit) const
{
  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t at = 0;
  // Just past the first close from `from` on (the text's end without one).
  const auto skipPast = [&text](std::size_t from, const char* close)
  {
    const std::size_t found = text.find(close, from);
    return found == std::string::npos ? text.size() : found + std::strlen(close);
  };
  while ((at = text.find('<', at)) != std::string::npos && deepest <= limit)
  {
    // Comments and CDATA must be tested before the plain "<!", which also matches them and would
    // stop at the first '>' inside.
    if (text.compare(at, 4, "<!--") == 0)
      at = skipPast(at + 4, "-->");
    else if (text.compare(at, 9, "<![CDATA[") == 0)
      at = skipPast(at + 9, "]]>");
    else if (text.compare(at, 2, "<?") == 0)
      at = skipPast(at + 2, "?>");
    else if (text.compare(at, 2, "<!") == 0)
      at = skipPast(at + 2, ">");
    else if (text.compare(at, 2, "</") == 0)
    {
      // A stray end tag must not wrap the unsigned depth below 0.
      depth -= depth > 0 ? 1 : 0;
      at = skipPast(at + 2, ">");
    }
    else
    {
      // A start tag; its attribute values may hold '>'.
      char quote = 0;
      std::size_t end = at + 1;
      for (; end < text.size(); ++end)
      {
        const char c = text[end];
        if (quote)
          quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
          quote = c;
        else if (c == '>')
          break;
      }
      // A tag cut off by the end of the text counts as open. The position set below may then lie
      // past the end, where find returns npos and the loop ends.
      if (end >= text.size() || text[end - 1] != '/')
        deepest = std::max(deepest, ++depth);
      at = end + 1;
    }
  }
  return deepest;
}

void XMLHandler::write(std::ostream& out, const boost::property_tree::ptree& tree) const
{
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  write_xml(out, tree, 0);
}

std::string XMLHandler::getFullPath(const std::string& root, const std::string& name, const std::string& path) const
{
  // An empty path must not leave its dot behind: the result is root.<xmlattr>.name, without an
  // empty step between.
  return root + "." + (path.empty() ? std::string() : path + ".") + ATTR_KEY + "." + name;
}

void XMLHandler::settleOtherKey(const std::string& name, const std::string& path, const std::string&)
{
  boost::property_tree::ptree* const element = groupElement(path);
  if (!element)
    return;
  // erase returns the next child, so the iterator stays valid while children are removed.
  for (auto child = element->begin(); child != element->end();)
    child = child->first == name && child->second.empty() ? element->erase(child) : std::next(child);
}

bool XMLHandler::write_xml(std::ostream& out, const boost::property_tree::ptree& node, std::size_t depth) const
{
  const std::string indent(depth * _settings.indentCount, _settings.indentChar);

  const auto attrs = node.find(ATTR_KEY);
  const bool hasAttrs = attrs != node.not_found();
  if (hasAttrs)
  {
    // One or two attributes stay on the tag's line; from three on each gets its own.
    const char* sep = attrs->second.size() < 3 ? " " : "\n";
    const bool onOwnLines = *sep == '\n';
    out << sep;
    for (const auto& a : attrs->second)
    {
      if (onOwnLines)
        out << indent;
      out << a.first << " = \"" << escape(a.second.data(), true) << "\"" << sep;
    }
  }

  bool first = true;
  for (const auto& child : node)
  {
    if (child.first == ATTR_KEY)
      continue;
    // The start tag is left open until the first child shows that it needs ">"; without one it
    // ends in "/>" below. Depth 0 is the tree's top, which has no tag.
    if (depth > 0)
    {
      if (first)
      {
        if (hasAttrs)
          out << indent;
        out << ">\n";
      }
      out << indent;
      first = false;
    }
    if (child.first == COMMENT_KEY)
    {
      out << "<!--" << escapeComment(child.second.data()) << "-->\n";
    }
    else if (child.first == TEXT_KEY)
    {
      out << escape(child.second.data(), false);
    }
    else
    {
      out << "<" << child.first;
      if (!write_xml(out, child.second, depth + 1))
        out << indent << "</" << child.first << ">\n";
    }
  }

  if (first && depth > 0)
    out << indent << "/>\n";
  return first;
}
