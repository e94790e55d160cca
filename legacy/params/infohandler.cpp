#include "legacy/params/infohandler.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <istream>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace pt = boost::property_tree;

namespace
{
// The reader's own limit: beyond it, it reports a recursive include.
const int MAX_INCLUDE_DEPTH = 100;

// White space as the reader tells it: ASCII only.
bool isBlank(char c)
{
  return static_cast<unsigned char>(c) <= 127 && std::isspace(static_cast<unsigned char>(c));
}

void skipBlanks(const char*& p)
{
  while (isBlank(*p))
    ++p;
}

// A quoted string's text, escapes expanded as the reader expands them; p is
// left past the closing quote (or at the line's end without one).
std::string quotedText(const char*& p)
{
  std::string text;
  for (++p; *p && *p != '"'; ++p)
  {
    if (*p != '\\' || !p[1])
    {
      text += *p;
      continue;
    }
    switch (*++p)
    {
      case '0': text += '\0'; break;
      case 'a': text += '\a'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'v': text += '\v'; break;
      default: text += *p; break;
    }
  }
  if (*p == '"')
    ++p;
  return text;
}

// A word: up to a blank, a ';' or the line's end (braces inside it are text).
std::string word(const char*& p)
{
  const char* start = p;
  while (*p && !isBlank(*p) && *p != ';')
    ++p;
  return std::string(start, p);
}

struct Depth
{
  std::size_t now = 0;
  std::size_t deepest = 0;
  std::size_t limit = 0;
};

void scanText(const std::string& text, Depth& depth, int includeDepth);

// The file an "#include" line names, read where it stands.
void scanInclude(const char* p, Depth& depth, int includeDepth)
{
  skipBlanks(p);
  if (includeDepth > MAX_INCLUDE_DEPTH || *p != '"')
    return;  // the reader's error
  const std::string name = quotedText(p);
  // One that does not exist is the reader's error, on the line that names it;
  // any other is refused here, before the reader opens it.
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 && errno == ENOENT)
    return;
  scanText(ParamFileHandler::readFileText(name), depth, includeDepth + 1);
}

// A line's braces: a '{' or '}' where a key or a value would begin.
void scanLine(const char* p, Depth& depth)
{
  for (;;)
  {
    skipBlanks(p);
    if (!*p || *p == ';')
      return;
    if (*p == '{')
    {
      depth.deepest = std::max(depth.deepest, ++depth.now);
      ++p;
    }
    else if (*p == '}')
    {
      depth.now -= depth.now > 0 ? 1 : 0;
      ++p;
    }
    else if (*p == '"')
      quotedText(p);
    else
      word(p);
  }
}

void scanText(const std::string& text, Depth& depth, int includeDepth)
{
  std::size_t start = 0;
  while (start < text.size() && depth.deepest <= depth.limit)
  {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // The reader reads a line as a C string: a NUL ends it.
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const char* p = line.c_str();
    skipBlanks(p);
    if (*p == '#')
    {
      ++p;
      if (word(p) == "include")
        scanInclude(p, depth, includeDepth);
    }
    else
      scanLine(p, depth);
  }
}
}  // namespace

INFOHandler::~INFOHandler() = default;

void INFOHandler::parse(std::istream& in, pt::ptree& tree) const
{
  // Boost's reader takes a failed stream for an empty file, which would
  // report every parameter as missing instead of the file that never opened.
  if (!in)
    throw pt::info_parser_error("read error", "", 0);
  pt::ptree fresh;
  pt::read_info(in, fresh);
  tree.swap(fresh);
}

std::size_t INFOHandler::nesting(const std::string& text, std::size_t limit) const
{
  Depth depth;
  depth.limit = limit;
  scanText(text, depth, 0);
  return depth.deepest;
}

void INFOHandler::write(std::ostream& out, const pt::ptree& tree) const
{
  pt::write_info(out, tree, pt::info_writer_make_settings(' ', 4));
}
