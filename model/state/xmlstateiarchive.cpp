#include "model/state/xmlstateiarchive.h"

#include "model/state/statecheck.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/void_cast.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_grammar.hpp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/xml_archive_exception.hpp>

#include <cstring>

// The library's generic parts for this archive; what reads the grammar's
// results (tags and attributes) is defined below.
template class boost::archive::detail::archive_serializer_map<XmlStateIArchive>;
template boost::archive::basic_xml_iarchive<XmlStateIArchive>::basic_xml_iarchive(unsigned int);
template boost::archive::basic_xml_iarchive<XmlStateIArchive>::~basic_xml_iarchive();

namespace
{
const int BY_VALUE = -2;
// The fewest bytes an entry of a collection takes: "<item></item>".
const std::uintmax_t SMALLEST_ENTRY = 13;

void requireParsed(bool parsed, boost::archive::xml_archive_exception::exception_code code)
{
  if (!parsed)
    throw boost::archive::xml_archive_exception(code);
}
}  // namespace

XmlStateIArchive::XmlStateIArchive(std::istream& is, unsigned int flags, std::uintmax_t mostBytes)
  : basic_text_iprimitive<std::istream>(is, 0 != (flags & boost::archive::no_codecvt)),
    basic_xml_iarchive<XmlStateIArchive>(flags),
    _grammar(new boost::archive::basic_xml_grammar<char>()),
    _mostBytes(mostBytes),
    _start(mostBytes == UINTMAX_MAX ? -1 : static_cast<std::streamoff>(is.tellg()))
{
  if (0 == (flags & boost::archive::no_header))
  {
    _grammar->init(is);
    set_library_version(boost::serialization::library_version_type(_grammar->rv.version));
  }
}

XmlStateIArchive::~XmlStateIArchive() = default;

void XmlStateIArchive::finish()
{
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

void XmlStateIArchive::load(boost::serialization::collection_size_type& t)
{
  // The element the count belongs to encloses the count's own.
  const std::string collection = _open.size() >= 2 ? _open[_open.size() - 2] : "?";
  is >> std::ws;
  if (is.peek() == '-')
  {
    long long negative = 0;
    basic_text_iprimitive<std::istream>::load(negative);
    throw InvalidSavedState("<" + collection + "> count is " + std::to_string(negative));
  }
  std::size_t count = 0;
  basic_text_iprimitive<std::istream>::load(count);
  if (count > entriesLeft())
    throw InvalidSavedState("<" + collection + "> count " + std::to_string(count) +
                            " is more entries than the rest of the file can hold");
  if (_countExpected)
  {
    _countExpected = false;
    statecheck::requireCount(_expectedWhat, count, _expectedCount);
  }
  t = boost::serialization::collection_size_type(count);
}

void XmlStateIArchive::expectCount(const std::string& what, std::size_t expected)
{
  _countExpected = true;
  _expectedCount = expected;
  _expectedWhat = what;
}

std::uintmax_t XmlStateIArchive::entriesLeft()
{
  if (_mostBytes == UINTMAX_MAX)
    return UINTMAX_MAX;
  std::uintmax_t used = 0;
  if (_start >= 0 && is.good())
  {
    const std::streamoff at = is.tellg();
    if (at >= _start)
      used = static_cast<std::uintmax_t>(at - _start);
  }
  return used < _mostBytes ? (_mostBytes - used) / SMALLEST_ENTRY : 0;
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
  if (_newClassNamed)
  {
    // The library registers the named class under the new id; one it has
    // already would leave that id without an entry.
    _newClassNamed = false;
    const boost::serialization::extended_type_info* eti = boost::serialization::extended_type_info::find(s.c_str());
    const boost::archive::detail::basic_pointer_iserializer* bpis =
        eti && _pointerFinder ? _pointerFinder(*eti) : nullptr;
    if (!bpis)
      throw InvalidSavedState("class_name \"" + s + "\" is not a class of saved states");
    if (!noteClass(bpis->get_basic_serializer()))
      throw InvalidSavedState("class_name \"" + s + "\" is declared again as a new class");
  }
  char* out = t;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
}

void XmlStateIArchive::load_override(boost::archive::class_id_type& t)
{
  const int id = _grammar->rv.class_id;
  const int known = static_cast<int>(_classOrder.size());
  statecheck::requireRange("class_id", id, -1, known);
  if (id == known)
  {
    // A pointer of a type with no class name always has its class already.
    if (_pointerType && !_pointerType->get_basic_serializer().is_polymorphic())
      throw InvalidSavedState("class_id " + std::to_string(id) + " declares the pointer's own class again");
    _newClassNamed = true;
  }
  _pointerClass = id;
  _pointerTag = _tags;
  t = boost::archive::class_id_type(id);
}

void XmlStateIArchive::load_override(boost::archive::object_id_type& t)
{
  const unsigned int id = _grammar->rv.object_id;
  // As the library: a number below the objects read so far is a reference.
  const bool ofPointer = _pointerTag == _tags;
  if (ofPointer)
    _pointerReferenced = id < _objectClasses.size();
  if (id < _objectClasses.size())
  {
    if (ofPointer && _objectClasses[id] != _pointerClass)
      throw InvalidSavedState("object_id_reference _" + std::to_string(id) + " is not an object of class_id " +
                              std::to_string(_pointerClass) + " read through a pointer");
  }
  else
    _objectClasses.push_back(ofPointer ? _pointerClass : BY_VALUE);
  t = boost::archive::object_id_type(id);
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
  _open.push_back(name);
  ++_tags;
}

void XmlStateIArchive::load_end(const char* name)
{
  if (!name)
    return;
  if (!_grammar->parse_end_tag(is))
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
  if (!_open.empty())
    _open.pop_back();
  if (_open.empty())
    return;
  // Lengths first: the file's name may be longer than the expected one.
  const std::string& found = _grammar->rv.object_name;
  if (found.size() != std::strlen(name) || found.compare(0, found.size(), name) != 0)
    throw InvalidSavedState(std::string("element <") + name + "> ends with </" + found + ">");
}

bool XmlStateIArchive::noteClass(const boost::archive::detail::basic_iserializer& bis)
{
  if (!_classes.insert(&bis).second)
    return false;
  _classOrder.push_back(&bis);
  return true;
}

void XmlStateIArchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& bis)
{
  noteClass(bis);
  basic_xml_iarchive<XmlStateIArchive>::register_basic_serializer(bis);
}

void XmlStateIArchive::load_object(void* t, const boost::archive::detail::basic_iserializer& bis)
{
  // The library registers the class of a value it has not seen.
  noteClass(bis);
  basic_xml_iarchive<XmlStateIArchive>::load_object(t, bis);
}

const boost::archive::detail::basic_pointer_iserializer* XmlStateIArchive::load_pointer(
    void*& t, const boost::archive::detail::basic_pointer_iserializer* bpis,
    const boost::archive::detail::basic_pointer_iserializer* (*finder)(
        const boost::serialization::extended_type_info& eti))
{
  const boost::serialization::extended_type_info* declared = bpis ? &bpis->get_eti() : _declaredType;
  _pointerType = bpis;
  _pointerFinder = finder;
  _newClassNamed = false;
  // Pointers inside the object read overwrite these; the enclosing pointer's
  // come back after.
  const bool enclosingReferenced = _pointerReferenced;
  const int enclosingClass = _pointerClass;
  _pointerReferenced = false;
  void* const before = t;
  const boost::archive::detail::basic_pointer_iserializer* read = nullptr;
  try
  {
    read = basic_xml_iarchive<XmlStateIArchive>::load_pointer(t, bpis, finder);
    // The library would find the object's class unrelated to the pointer's
    // only after the pointer holds it, and leave it so.
    if (t && read && declared && &read->get_eti() != declared &&
        !boost::serialization::void_upcast(read->get_eti(), *declared, t))
      throw InvalidSavedState("class_id " + std::to_string(_pointerClass) + " is not of the pointer's type");
  }
  catch (...)
  {
    const bool referenced = _pointerReferenced;
    const int classId = _pointerClass;
    _pointerReferenced = enclosingReferenced;
    _pointerClass = enclosingClass;
    // The library leaves the pointer at what it made or found for it, part
    // read or of another class: the pointer gets its old value back, and an
    // object made for it is destroyed as its own class (the classes' default
    // constructors throw nothing but bad_alloc, so it is a whole object).
    if (t && t != before)
    {
      if (!referenced && classId >= 0 && classId < static_cast<int>(_classOrder.size()))
        _classOrder[static_cast<std::size_t>(classId)]->destroy(t);
      t = before;
    }
    throw;
  }
  _pointerReferenced = enclosingReferenced;
  _pointerClass = enclosingClass;
  return read;
}
