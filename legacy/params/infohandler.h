#ifndef YB_LEGACY_PARAMS_INFOHANDLER_H
#define YB_LEGACY_PARAMS_INFOHANDLER_H

#include "model/params/paramfilehandler.h"

#include <string>

// The INFO parameter file (Boost's INFO form): every parameter a key of its
// own in the blocks of its path below the root _root; the sections that the
// model reads element by element keep "<xmlattr>" blocks.
class INFOHandler : public ParamFileHandler
{
public:
  explicit INFOHandler(const std::string& root) : ParamFileHandler(root) {}
  ~INFOHandler() override;

  // Indented with four blanks per level; keys and values holding blanks,
  // braces, semicolons, quotes or line ends are quoted.
  void write(std::ostream& out, const boost::property_tree::ptree& tree) const override;

protected:
  // Boost's INFO reader. Throws info_parser_error: "<unspecified file>: read
  // error" for a stream that cannot be read (rather than taking it as an
  // empty file), else the reader's text with its line. tree is replaced only
  // when the whole text was read.
  void parse(std::istream& in, boost::property_tree::ptree& tree) const override;
  // Blocks within blocks, found as the reader finds its braces, the files
  // that #include names counted where they are included. Each of those that
  // exists passes the checks of a parameter file (ParamFileHandler::readFileText
  // throws its refusal) before the reader opens it by name.
  std::size_t nesting(const std::string& text, std::size_t limit) const override;
};

#endif
