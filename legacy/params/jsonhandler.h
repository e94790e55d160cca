#ifndef YB_LEGACY_PARAMS_JSONHANDLER_H
#define YB_LEGACY_PARAMS_JSONHANDLER_H

#include "model/params/paramfilehandler.h"

#include <string>

// The JSON parameter file: every parameter a member of its own, nested by the
// components of its path below the root _root ({"YB": {"Core": {"Mac":
// {"movementBonusFactor": "1.5"}}}}); the sections that the model reads
// element by element ("Init", a drug's record) keep "<xmlattr>" members.
class JSONHandler : public ParamFileHandler
{
public:
  explicit JSONHandler(const std::string& root) : ParamFileHandler(root) {}
  ~JSONHandler() override;

  // Pretty form, four blanks per level, every leaf a quoted string. The
  // blank text between the elements of an indented XML file, a value of a
  // node with children, is not written. A root with another value, or a node
  // with another value and children, throws json_parser_error "<unspecified
  // file>: ptree contains data that cannot be represented in JSON format"
  // before anything is written.
  void write(std::ostream& out, const boost::property_tree::ptree& tree) const override;

protected:
  // Boost's JSON reader. Throws json_parser_error: "<unspecified file>:
  // read error" for a stream that cannot be read, else the reader's text with
  // its line. tree is replaced only when the whole text was read.
  void parse(std::istream& in, boost::property_tree::ptree& tree) const override;
  // Objects and arrays within each other, outside strings.
  std::size_t nesting(const std::string& text, std::size_t limit) const override;
};

#endif
