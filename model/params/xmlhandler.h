#ifndef YB_MODEL_PARAMS_XMLHANDLER_H
#define YB_MODEL_PARAMS_XMLHANDLER_H

#include "model/params/paramfilehandler.h"

#include <cstddef>
#include <string>

// The XML parameter file: root element _root, every parameter an attribute of
// the element that its path names below the root (Core.Mac.movementBonusFactor
// is the attribute movementBonusFactor of <Mac> inside <Core>); a parameter
// with an empty path is an attribute of the root element.
class XMLHandler : public ParamFileHandler
{
public:
  struct Settings
  {
    char indentChar;
    std::size_t indentCount;
    std::string encoding;  // not consulted: the header line is fixed
  };

  explicit XMLHandler(const std::string& root);
  ~XMLHandler() override;

  // The header line, then the tree in the fixed layout of write_xml.
  void write(std::ostream& out, const boost::property_tree::ptree& tree) const override;
  // root "." [path "."] "<xmlattr>." name
  std::string getFullPath(const std::string& root, const std::string& name, const std::string& path) const override;

  // Writes the children of node; depth counts the elements enclosing node's
  // start tag, whose "<" and name the caller has written. Returns true when
  // node has no child other than its attributes (it then closed itself).
  bool write_xml(std::ostream& out, const boost::property_tree::ptree& node, std::size_t depth) const;

  Settings _settings;

protected:
  // Takes out the elements named name, without elements of their own, of
  // the element that path names: the member layout of a tree read from a
  // JSON or INFO file.
  void settleOtherKey(const std::string& name, const std::string& path, const std::string& text) override;

  // Boost's XML reader, comments kept, white space untouched. Throws
  // xml_parser_error ("<unspecified file>: read error" for a failed stream).
  void parse(std::istream& in, boost::property_tree::ptree& tree) const override;
  // Elements within elements; comments, CDATA sections, processing
  // instructions and declarations hold none.
  std::size_t nesting(const std::string& text, std::size_t limit) const override;
};

#endif
