#ifndef YB_MODEL_STATE_XMLSTATEIARCHIVE_H
#define YB_MODEL_STATE_XMLSTATEIARCHIVE_H

// The XML input archive saved states are read with: the library's XML
// reading (same grammar, same file form as its xml_iarchive) with an end-tag
// check that compares the names' lengths before their characters, so an end
// tag longer than the expected name never reads past that name. A wrong end
// tag throws InvalidSavedState ("Invalid saved state: element <expected>
// ends with </found>"); other malformed input throws the library's
// archive_exception / xml_archive_exception. The end tag of the outermost
// element is not compared, as the library does. Only model/state/archive.h
// includes this.

#include <boost/archive/basic_text_iprimitive.hpp>
#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <istream>
#include <memory>
#include <string>

namespace boost
{
namespace archive
{
template <class CharType>
class basic_xml_grammar;
}
}

class XmlStateIArchive : public boost::archive::basic_text_iprimitive<std::istream>,
                         public boost::archive::basic_xml_iarchive<XmlStateIArchive>
{
public:
  // Reads the archive header unless flags hold no_header.
  XmlStateIArchive(std::istream& is, unsigned int flags = 0);
  ~XmlStateIArchive() override;

  // The library's archive interface calls these; not for direct use.
  template <class T>
  void load(T& t)
  {
    basic_text_iprimitive<std::istream>::load(t);
  }
  void load(boost::archive::version_type& t);
  void load(boost::serialization::item_version_type& t);
  void load(std::string& s);

  template <class T>
  void load_override(T& t)
  {
    basic_xml_iarchive<XmlStateIArchive>::load_override(t);
  }
  // The attributes the grammar has read with the last start tag.
  void load_override(boost::archive::class_name_type& t);
  void load_override(boost::archive::class_id_type& t);
  void load_override(boost::archive::object_id_type& t);
  void load_override(boost::archive::version_type& t);
  void load_override(boost::archive::tracking_type& t);

  void load_start(const char* name);
  void load_end(const char* name);

  std::istream& get_is() { return is; }

private:
  std::unique_ptr<boost::archive::basic_xml_grammar<char>> _grammar;
  // Elements open; the outermost end tag is not compared.
  unsigned int _depth = 0;
};

// The exported classes instantiate their pointer readers for this archive.
BOOST_SERIALIZATION_REGISTER_ARCHIVE(XmlStateIArchive)

#endif
