#include "legacy/params/jsonhandler.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <istream>
#include <ostream>

namespace pt = boost::property_tree;

JSONHandler::~JSONHandler() = default;

void JSONHandler::read(std::istream& in, pt::ptree& tree) const
{
  // Boost's reader would parse a failed stream as an empty text and report
  // "expected value" on line 1, which hides that the file never opened.
  if (!in)
    throw pt::json_parser_error("read error", "", 0);
  pt::ptree fresh;
  pt::read_json(in, fresh);
  tree.swap(fresh);
}

void JSONHandler::write(std::ostream& out, const pt::ptree& tree) const
{
  pt::write_json(out, tree, true);
}
