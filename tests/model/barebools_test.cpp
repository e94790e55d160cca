// No function of the model takes more than three bare bools: a row of them
// reads as "true, false, true, true" at the call and is easily given in the
// wrong order. Switches travel as named values (StepSwitches, OdeBlocks and
// the like) instead. The check reads the sources themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Three are still allowed; a list is reported from the fourth bool on.
constexpr int MOST_BARE_BOOLS = 3;

// The code without comments, string and character literals (each replaced
// by a space, newlines kept so that line numbers stay).
std::string codeOnly(const std::string& text)
{
  std::string out;
  out.reserve(text.size());
  // Each branch leaves i on the last character it consumed, and the loop's ++i steps past it. A
  // line comment stops at its newline, which is put out again.
  for (std::size_t i = 0; i < text.size(); ++i)
  {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '/' && next == '/')
    {
      while (i < text.size() && text[i] != '\n')
        ++i;
      if (i < text.size())
        out += '\n';
    }
    else if (c == '/' && next == '*')
    {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n')
          out += '\n';
      ++i;
      out += ' ';
    }
    else if (c == '"' || c == '\'')
    {
      // A backslash skips the character after it, so an escaped quote does not end the literal.
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == '\\')
          ++i;
      out += ' ';
    }
    else
    {
      out += c;
    }
  }
  return out;
}

int bareBools(const std::string& list)
{
  // Matches a whole entry: bool with an optional const, name and default. A reference, a pointer
  // or an expression such as bool(z) does not match.
  static const std::regex bareBool(R"(^\s*(const\s+)?bool(\s+[A-Za-z_]\w*)?\s*(=[^=].*)?\s*$)");
  int n = 0;
  int depth = 0;
  std::string entry;
  const auto count = [&]
  {
    n += std::regex_match(entry, bareBool) ? 1 : 0;
    entry.clear();
  };
  for (char c : list)
  {
    if (c == '(' || c == '{' || c == '[')
      ++depth;
    else if (c == ')' || c == '}' || c == ']')
      --depth;
    // Only commas outside nested brackets separate entries. Angle brackets are not tracked, so
    // std::pair<int, int> p falls into two pieces, neither of which is a bool.
    if (c == ',' && depth == 0)
      count();
    else
      entry += c;
  }
  // The last entry has no comma after it. An empty list yields one empty entry, which counts as 0.
  count();
  return n;
}

// "line: list" for every parenthesised list of code whose top-level entries
// include more than MOST_BARE_BOOLS bare bool parameters.
std::vector<std::string> listsWithManyBools(const std::string& text)
{
  const std::string code = codeOnly(text);
  std::vector<std::string> found;
  // Positions of the parentheses still open. An inner list closes first and is judged by itself,
  // so in the last case of the test below only h's four bools are reported, not outer's two.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < code.size(); ++i)
  {
    if (code[i] == '(')
    {
      open.push_back(i);
    }
    else if (code[i] == ')' && !open.empty())
    {
      const std::size_t from = open.back() + 1;
      open.pop_back();
      const std::string list = code.substr(from, i - from);
      if (bareBools(list) > MOST_BARE_BOOLS)
      {
        // The line where the list opens, which is right for the source file because codeOnly keeps
        // the newlines of comments.
        const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(from), '\n');
        found.push_back(std::to_string(line) + ": (" + list + ")");
      }
    }
  }
  return found;
}

TEST(BareBoolsTest, FindsListsOfMoreThanThreeBools)
{
  struct Case
  {
    const char* code;
    std::size_t found;
  };
  const Case cases[] = {
      {"void f(bool a, bool b, bool c);", 0},
      {"void f(bool a, bool b, bool c, bool d);", 1},
      {"void f(bool, bool, const bool c,\n       bool d = true) override;", 1},
      {"void f(int x, bool a, double y, bool b, bool c, bool d, const StepSwitches& sw);", 1},
      {"void f(const bool& a, bool* b, bool c, bool d);", 0},
      {"std::function<void(bool, bool, bool, bool)> g;", 1},
      {"auto l = [](bool a, bool b, bool c, bool d) {};", 1},
      {"f(true, false, true, false); g(x == y, bool(z), a, b);", 0},
      {"// void f(bool a, bool b, bool c, bool d);\n/* g(bool, bool, bool, bool) */", 0},
      {"const char* s = \"f(bool, bool, bool, bool)\";", 0},
      {"void outer(std::pair<int, int> p, bool a, bool b, h(bool, bool, bool, bool) c);", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(listsWithManyBools(c.code).size(), c.found) << c.code;
  EXPECT_EQ(listsWithManyBools("int x;\nvoid f(bool a, bool b,\n bool c, bool d);").front().substr(0, 2), "2:");
}

TEST(BareBoolsTest, NoFunctionOfTheModelTakesMoreThanThree)
{
  namespace fs = std::filesystem;
  const fs::path model = fs::path(YB_SOURCE_DIR) / "model";
  ASSERT_TRUE(fs::is_directory(model)) << model;
  std::size_t files = 0;
  std::vector<std::string> offenders;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(model))
  {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".def"))
      continue;
    ++files;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& f : listsWithManyBools(text.str()))
      offenders.push_back(fs::relative(e.path(), model.parent_path()).string() + ":" + f);
  }
  // A walk that finds hardly any sources would report no offenders and pass, so a minimum number
  // of files is required.
  EXPECT_GT(files, 100u) << "the model's sources were not found";
  std::string list;
  // All offenders are gathered first, so one failure shows the whole list with file and line.
  for (const std::string& o : offenders)
    list += o + "\n";
  EXPECT_TRUE(offenders.empty()) << "functions with more than " << MOST_BARE_BOOLS << " bare bools:\n" << list;
}
}  // namespace
