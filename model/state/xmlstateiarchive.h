#ifndef YB_MODEL_STATE_XMLSTATEIARCHIVE_H
#define YB_MODEL_STATE_XMLSTATEIARCHIVE_H

// The XML input archive saved states are read with: the library's XML
// reading (same grammar, same file form as its xml_iarchive) with an end-tag
// check that compares the names' lengths before their characters, so an end
// tag longer than the expected name never reads past that name. A wrong end
// tag throws InvalidSavedState ("Invalid saved state: element <expected>
// ends with </found>"); other malformed input throws the library's
// archive_exception / xml_archive_exception. The end tag of the outermost
// element is not compared, as the library does.
//
// The library trusts the class and object numbers of a file: a pointer's
// class id past the classes it knows, or naming a class it knows as new,
// makes it write outside its class table; an object reference to an object
// of another class makes a pointer of one type point at another. Before the
// library uses them, class ids of pointers must be -1 (null), a class read
// before or the next new one (then a class not read before), and a
// pointer's reference must name an object read through a pointer of the
// same class, and that class must be the pointer's declared type or derive
// from it; otherwise InvalidSavedState ("Invalid saved state: ..."). This
// or any other failure while a pointer is read leaves the pointer as it was
// before and destroys the object the library made for it, so no holder ever
// sees an object of a class other than its pointer's, nor a part-read one.
// A collection's count is refused (InvalidSavedState "Invalid saved state:
// <name> count N is more entries than the rest of the file can hold", or
// "... count is -1") unless the bytes the input has left could hold that
// many entries, and, where the state has given the collection's size
// (expectCount), unless it is that size. Bytes left may cost nothing (a
// sparse tail, a gzip member of zeros): a vector or deque this archive reads
// reserves at most RESERVED_AT_MOST entries ahead and grows as entries are
// read, so memory follows the entries the file holds, not its counts.
// Only model/state/archive.h includes this.

#include <boost/archive/basic_text_iprimitive.hpp>
#include <boost/archive/basic_xml_iarchive.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/singleton.hpp>
#include <boost/serialization/type_info_implementation.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AntibioticSimulationGrid;

namespace boost
{
namespace archive
{
template <class CharType>
class basic_xml_grammar;
}
namespace serialization
{
class extended_type_info;
}
}

class XmlStateIArchive : public boost::archive::basic_text_iprimitive<std::istream>,
                         public boost::archive::basic_xml_iarchive<XmlStateIArchive>
{
public:
  // Reads the archive header unless flags hold no_header. mostBytes: the
  // most bytes is can give from here on (UINTMAX_MAX: no bound).
  XmlStateIArchive(std::istream& is, unsigned int flags = 0, std::uintmax_t mostBytes = UINTMAX_MAX);
  // Reads nothing: a destructor must not throw, and the closing tags of a
  // file cut short would make it. finish() reads them.
  ~XmlStateIArchive() override;

  // Reads the archive's closing tag (unless flags hold no_header): the last
  // step of a load, which fails like any other read on a file cut short.
  void finish();

  // The library's archive interface calls these; not for direct use.
  template <class T>
  void load(T& t)
  {
    basic_text_iprimitive<std::istream>::load(t);
  }
  void load(boost::archive::version_type& t);
  void load(boost::serialization::item_version_type& t);
  void load(boost::serialization::collection_size_type& t);
  void load(std::string& s);

  template <class T>
  void load_override(T& t)
  {
    basic_xml_iarchive<XmlStateIArchive>::load_override(t);
  }
  // A pointer: its declared type, which the library gives load_pointer only
  // for a type that is not abstract.
  template <class T>
  void load_override(const boost::serialization::nvp<T*>& t)
  {
    const boost::serialization::extended_type_info* enclosing = _declaredType;
    _declaredType = &boost::serialization::singleton<
        typename boost::serialization::type_info_implementation<T>::type>::get_const_instance();
    try
    {
      basic_xml_iarchive<XmlStateIArchive>::load_override(t);
    }
    catch (...)
    {
      _declaredType = enclosing;
      throw;
    }
    _declaredType = enclosing;
  }
  // The attributes the grammar has read with the last start tag.
  void load_override(boost::archive::class_name_type& t);
  void load_override(boost::archive::class_id_type& t);
  void load_override(boost::archive::object_id_type& t);
  void load_override(boost::archive::version_type& t);
  void load_override(boost::archive::tracking_type& t);

  void load_start(const char* name);
  void load_end(const char* name);

  // The library's object readers, with the class bookkeeping the checks need.
  void register_basic_serializer(const boost::archive::detail::basic_iserializer& bis);
  void load_object(void* t, const boost::archive::detail::basic_iserializer& bis);
  const boost::archive::detail::basic_pointer_iserializer* load_pointer(
      void*& t, const boost::archive::detail::basic_pointer_iserializer* bpis,
      const boost::archive::detail::basic_pointer_iserializer* (*finder)(
          const boost::serialization::extended_type_info& eti));

  std::istream& get_is() { return is; }

  // The next collection's count must be expected, the size the state itself
  // has given it: InvalidSavedState "<what> has <count> entries, expected
  // <expected>" otherwise.
  void expectCount(const std::string& what, std::size_t expected);
  // The name of the innermost element open ("" outside every element).
  const char* innermostElement() const { return _open.empty() ? "" : _open.back(); }

  // The drug records the drug entries read have named, each once. A record
  // is read where an entry first names it, but only the grids' record lists
  // own records: one that no list holds would be freed by nobody.
  void noteDrugRecord(AntibioticSimulationGrid* record) { _drugRecords.insert(record); }
  std::set<AntibioticSimulationGrid*>& drugRecords() { return _drugRecords; }

private:
  std::unique_ptr<boost::archive::basic_xml_grammar<char>> _grammar;
  // The names of the elements open, outermost first; the outermost end tag
  // is not compared. The names are the element readers', alive while open.
  std::vector<const char*> _open;
  // The input's bound, and where the stream stood when the archive began
  // (-1 for a stream that cannot tell).
  std::uintmax_t _mostBytes;
  std::streamoff _start;

  // The most entries the rest of the input can hold.
  std::uintmax_t entriesLeft();
  // The next count's expected size (expectCount), and what it is of.
  bool _countExpected = false;
  std::size_t _expectedCount = 0;
  std::string _expectedWhat;
  // Start tags read so far: tells a pointer's object id from a value's.
  unsigned long _tags = 0;

  // Records a class the library registers; false if it has it already.
  bool noteClass(const boost::archive::detail::basic_iserializer& bis);

  // The classes the library has registered, and in the order it numbers them.
  std::set<const boost::archive::detail::basic_iserializer*> _classes;
  std::vector<const boost::archive::detail::basic_iserializer*> _classOrder;
  // The declared type of the pointer the library reads next.
  const boost::serialization::extended_type_info* _declaredType = nullptr;
  // The pointer being read: its declared type's reader and finder (set by
  // load_pointer before the library reads the class id).
  const boost::archive::detail::basic_pointer_iserializer* _pointerType = nullptr;
  const boost::archive::detail::basic_pointer_iserializer* (*_pointerFinder)(
      const boost::serialization::extended_type_info&) = nullptr;
  // A new class's id was read for the pointer: its name comes next.
  bool _newClassNamed = false;
  // The class id of the pointer read in start tag _pointerTag, and whether
  // its object id named an object read before.
  int _pointerClass = -1;
  bool _pointerReferenced = false;
  unsigned long _pointerTag = 0;
  // The class of each object the library has numbered (BY_VALUE when read
  // as a value).
  std::vector<int> _objectClasses;
  std::set<AntibioticSimulationGrid*> _drugRecords;
};

// The exported classes instantiate their pointer readers for this archive.
BOOST_SERIALIZATION_REGISTER_ARCHIVE(XmlStateIArchive)

namespace xmlstatesequence
{
// Entries a vector reserves before they are read: a count is only a number
// in the file (512 KiB of doubles; a good state's largest collections, the
// layers of a 100 x 100 grid, hold about 10,000).
constexpr std::size_t RESERVED_AT_MOST = std::size_t(1) << 16;

// The library's reading of a sequence (count, item version, entries; the
// entries present before kept and read into, as its resize keeps them),
// except that the entries past those are added one by one as they are read.
template <class Sequence, class Reserve>
void load(XmlStateIArchive& ar, Sequence& t, Reserve reserve)
{
  boost::serialization::collection_size_type count;
  ar >> boost::serialization::make_nvp("count", count);
  if (boost::serialization::library_version_type(3) < ar.get_library_version())
  {
    boost::serialization::item_version_type itemVersion(0);
    ar >> boost::serialization::make_nvp("item_version", itemVersion);
  }
  const std::size_t n = count;
  if (t.size() > n)
    t.resize(n);
  reserve(t, std::min(n, RESERVED_AT_MOST));
  const std::size_t kept = t.size();
  for (std::size_t i = 0; i < n; ++i)
  {
    if (i >= kept)
      t.emplace_back();
    ar >> boost::serialization::make_nvp("item", t[i]);
  }
}
}  // namespace xmlstatesequence

// Found by argument-dependent lookup where the library reads a vector or a
// deque, and chosen over its own readers as the more specialised ones.
template <class U, class Allocator>
void load(XmlStateIArchive& ar, std::vector<U, Allocator>& t, const unsigned int)
{
  xmlstatesequence::load(ar, t, [](std::vector<U, Allocator>& v, std::size_t n) { v.reserve(n); });
}

template <class Allocator>
void load(XmlStateIArchive& ar, std::vector<bool, Allocator>& t, const unsigned int)
{
  // The library writes no item version for these.
  boost::serialization::collection_size_type count;
  ar >> boost::serialization::make_nvp("count", count);
  const std::size_t n = count;
  t.clear();
  t.reserve(std::min(n, xmlstatesequence::RESERVED_AT_MOST));
  for (std::size_t i = 0; i < n; ++i)
  {
    bool b = false;
    ar >> boost::serialization::make_nvp("item", b);
    t.push_back(b);
  }
}

template <class U, class Allocator>
void load(XmlStateIArchive& ar, std::deque<U, Allocator>& t, const unsigned int)
{
  xmlstatesequence::load(ar, t, [](std::deque<U, Allocator>&, std::size_t) {});
}

#endif
