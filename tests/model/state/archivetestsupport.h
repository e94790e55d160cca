#ifndef YB_TESTS_MODEL_STATE_ARCHIVETESTSUPPORT_H
#define YB_TESTS_MODEL_STATE_ARCHIVETESTSUPPORT_H

// One object through the XML archives on a string stream, with the stream
// locale saved states use (classic, no code conversion, "nan"/"inf" text).

#include "model/state/archive.h"
#include "model/state/archivenumget.h"
#include "model/state/archivenumput.h"

#include <boost/archive/codecvt_null.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

#include <exception>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace archivetest
{
inline std::locale archiveLocale()
{
  const std::locale noConversion(std::locale::classic(), new boost::archive::codecvt_null<char>);
  const std::locale writing(noConversion, new ArchiveNumPut);
  return std::locale(writing, new ArchiveNumGet);
}

// Before writes: called with the open archive before the object (type registrations).
template <class T>
std::string saveText(const char* name, const T& object, const std::function<void(yb_archive::OArchive&)>& before = {})
{
  std::ostringstream os;
  os.imbue(archiveLocale());
  {
    yb_archive::OArchive ar(os, boost::archive::no_codecvt);
    if (before)
      before(ar);
    ar << boost::serialization::make_nvp(name, object);
  }
  return os.str();
}

template <class T>
void loadText(const std::string& text, const char* name, T& object,
              const std::function<void(yb_archive::IArchive&)>& before = {})
{
  std::istringstream is(text);
  is.imbue(archiveLocale());
  yb_archive::IArchive ar(is, boost::archive::no_codecvt);
  if (before)
    before(ar);
  ar >> boost::serialization::make_nvp(name, object);
  ar.finish();
}

// The message of whatever f throws; "<no error>" when it returns.
inline std::string anyErrorOf(const std::function<void()>& f)
{
  try
  {
    f();
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  return "<no error>";
}

// The element names directly inside the element at path (dots between
// names; "<xmlattr>" skipped), in file order.
inline std::vector<std::string> childNames(const std::string& text, const std::string& path)
{
  std::istringstream is(text);
  boost::property_tree::ptree tree;
  boost::property_tree::read_xml(is, tree);
  std::vector<std::string> names;
  for (const auto& child : tree.get_child(path))
    if (child.first != "<xmlattr>")
      names.push_back(child.first);
  return names;
}

// text with its first occurrence of from (which must occur) replaced by to.
inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
  const std::string::size_type at = text.find(from);
  if (at == std::string::npos)
    throw std::runtime_error("replaced: \"" + from + "\" not in the text");
  return text.replace(at, from.size(), to);
}
}  // namespace archivetest

#endif
