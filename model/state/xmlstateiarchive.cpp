#include "model/state/xmlstateiarchive.h"

#include "model/state/statecheck.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_grammar.hpp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/xml_archive_exception.hpp>
#include <boost/core/uncaught_exceptions.hpp>

#include <cstring>

// The library's generic parts for this archive; what reads the grammar's
// results (tags and attributes) is defined below.
template class boost::archive::detail::archive_serializer_map<XmlStateIArchive>;
template boost::archive::basic_xml_iarchive<XmlStateIArchive>::basic_xml_iarchive(unsigned int);
template boost::archive::basic_xml_iarchive<XmlStateIArchive>::~basic_xml_iarchive();

namespace
{
void requireParsed(bool parsed, boost::archive::xml_archive_exception::exception_code code)
{
  if (!parsed)
    throw boost::archive::xml_archive_exception(code);
}
}  // namespace

XmlStateIArchive::XmlStateIArchive(std::istream& is, unsigned int flags)
  : basic_text_iprimitive<std::istream>(is, 0 != (flags & boost::archive::no_codecvt)),
    basic_xml_iarchive<XmlStateIArchive>(flags),
    _grammar(new boost::archive::basic_xml_grammar<char>())
{
  if (0 == (flags & boost::archive::no_header))
  {
    _grammar->init(is);
    set_library_version(boost::serialization::library_version_type(_grammar->rv.version));
  }
}

XmlStateIArchive::~XmlStateIArchive()
{
  // Reading the closing tag of a failed archive would only fail again.
  if (boost::core::uncaught_exceptions() > 0)
    return;
  if (0 == (get_flags() & boost::archive::no_header))
    _grammar->windup(is);
}

void XmlStateIArchive::load(boost::archive::version_type& t)
{
  unsigned int v;
  load(v);
  t = boost::archive::version_type(v);
}

void XmlStateIArchive::load(boost::serialization::item_version_type& t)
{
  unsigned int v;
  load(v);
  t = boost::serialization::item_version_type(v);
}

void XmlStateIArchive::load(std::string& s)
{
  requireParsed(_grammar->parse_string(is, s), boost::archive::xml_archive_exception::xml_archive_parsing_error);
}

void XmlStateIArchive::load_override(boost::archive::class_name_type& t)
{
  const std::string& s = _grammar->rv.class_name;
  if (s.size() > BOOST_SERIALIZATION_MAX_KEY_SIZE - 1)
    throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_class_name);
  char* out = t;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
}

void XmlStateIArchive::load_override(boost::archive::class_id_type& t)
{
  t = boost::archive::class_id_type(_grammar->rv.class_id);
}

void XmlStateIArchive::load_override(boost::archive::object_id_type& t)
{
  t = boost::archive::object_id_type(_grammar->rv.object_id);
}

void XmlStateIArchive::load_override(boost::archive::version_type& t)
{
  t = boost::archive::version_type(_grammar->rv.version);
}

void XmlStateIArchive::load_override(boost::archive::tracking_type& t)
{
  t = _grammar->rv.tracking_level;
}

void XmlStateIArchive::load_start(const char* name)
{
  if (!name)
    return;
  if (!_grammar->parse_start_tag(is))
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
  ++_depth;
}

void XmlStateIArchive::load_end(const char* name)
{
  if (!name)
    return;
  if (!_grammar->parse_end_tag(is))
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
  if (--_depth == 0)
    return;
  // Lengths first: the file's name may be longer than the expected one.
  const std::string& found = _grammar->rv.object_name;
  if (found.size() != std::strlen(name) || found.compare(0, found.size(), name) != 0)
    throw InvalidSavedState(std::string("element <") + name + "> ends with </" + found + ">");
}
