#include "legacy/params/infohandler.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <istream>
#include <ostream>

namespace pt = boost::property_tree;

INFOHandler::~INFOHandler() = default;

void INFOHandler::read(std::istream& in, pt::ptree& tree) const
{
  // Boost's reader takes a failed stream for an empty file, which would
  // report every parameter as missing instead of the file that never opened.
  if (!in)
    throw pt::info_parser_error("read error", "", 0);
  pt::ptree fresh;
  pt::read_info(in, fresh);
  tree.swap(fresh);
}

void INFOHandler::write(std::ostream& out, const pt::ptree& tree) const
{
  pt::write_info(out, tree, pt::info_writer_make_settings(' ', 4));
}
