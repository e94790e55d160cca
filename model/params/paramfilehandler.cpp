#include "model/params/paramfilehandler.h"

#include "model/core/inputfile.h"

#include <boost/property_tree/detail/file_parser_error.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace
{
const char* const ATTRIBUTES_KEY = "<xmlattr>";

// Numbers in a parameter file are in the classic notation whatever the
// process locale: blanks around the number are allowed, anything else after
// it makes the text unreadable (12abc, and 1.5 for an int).
template <class T>
boost::optional<T> parseNumber(const std::string& text)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  if constexpr (std::is_unsigned_v<T>)
  {
    // Stream extraction would wrap "-1" round to the largest unsigned value.
    in >> std::ws;
    if (in.peek() == '-')
      return boost::none;
  }
  T value;
  in >> value;
  if (!in.eof())
    in >> std::ws;
  if (in.fail() || in.bad() || in.get() != std::char_traits<char>::eof())
    return boost::none;
  return value;
}

// A bool reads as the number 0 or 1, else as the word true or false in lower
// case, blanks around allowed: "yes", "TRUE", "2", "1.0" and "" are no value.
boost::optional<bool> parseBool(const std::string& text)
{
  if (const boost::optional<bool> asNumber = parseNumber<bool>(text))
    return asNumber;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  bool value;
  in >> std::boolalpha >> value;
  if (!in.eof())
    in >> std::ws;
  if (in.fail() || in.bad() || in.get() != std::char_traits<char>::eof())
    return boost::none;
  return value;
}

template <class T>
boost::optional<T> parseValue(const std::string& text)
{
  if constexpr (std::is_same_v<T, bool>)
    return parseBool(text);
  else
    return parseNumber<T>(text);
}

// %.16g without the C library's locale: 0.30000000000000004 gives 0.3.
std::string formatValue(double v)
{
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, 16);
  return std::string(buf, res.ptr);
}

std::string formatValue(int v)
{
  return std::to_string(v);
}

std::string formatValue(unsigned int v)
{
  return std::to_string(v);
}

std::string formatValue(bool v)
{
  return v ? "true" : "false";
}

// Messages print numbers as a default-formatted stream does, in the classic locale.
std::ostringstream classicStream()
{
  std::ostringstream s;
  s.imbue(std::locale::classic());
  return s;
}

[[noreturn]] void saveError(const std::string& fileName, const std::string& reason)
{
  throw std::runtime_error("Unable to save parameter file '" + fileName + "': " + reason);
}

std::string errnoText(const char* what, int err)
{
  return std::string(what) + ": " + std::strerror(err);
}

bool writeAll(int fd, const std::string& bytes)
{
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0)
  {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0)
    {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

ParamFileTooDeep::ParamFileTooDeep(const std::string& fileName)
  : InputFileRefused("Parameter file " + (fileName.empty() ? std::string() : "'" + fileName + "' ") +
                     "nests deeper than " + std::to_string(ParamFileHandler::MAX_NESTING) + " levels")
{
}

void ParamFileHandler::read(std::istream& in, boost::property_tree::ptree& tree) const
{
  // A stream that never opened goes to the reader, which reports it in its own words.
  if (!in)
  {
    parse(in, tree);
    return;
  }
  readText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), tree);
}

void ParamFileHandler::readText(const std::string& text, boost::property_tree::ptree& tree) const
{
  if (nesting(text, MAX_NESTING) > MAX_NESTING)
    throw ParamFileTooDeep();
  std::istringstream whole(text);
  parse(whole, tree);
}

std::string ParamFileHandler::readFileText(const std::string& fileName)
{
  return readTextFile("parameter file", fileName, MAX_FILE_BYTES);
}

void ParamFileHandler::readFile(const std::string& fileName, boost::property_tree::ptree& tree) const
{
  const std::string text = readFileText(fileName);
  try
  {
    readText(text, tree);
  }
  catch (const ParamFileTooDeep&)
  {
    throw ParamFileTooDeep(fileName);
  }
  catch (const boost::property_tree::file_parser_error& e)
  {
    // The reader was given a text, so it names no file; an error in an INFO
    // file's #include names the included one.
    const std::string where = e.filename().empty() ? fileName : e.filename();
    throw InputFileRefused("Cannot read parameter file '" + where + "': " +
                           (e.line() > 0 ? "line " + std::to_string(e.line()) + ": " : std::string()) + e.message());
  }
}

std::string ParamFileHandler::getFullPath(const std::string& root, const std::string& name,
                                          const std::string& path) const
{
  return root + "." + (path.empty() ? std::string() : path + ".") + name;
}

template <class T>
void ParamFileHandler::load(T& value, ParamDescriptor<T>& desc)
{
  const boost::optional<std::string> text = _pTree->get_optional<std::string>(
      boost::property_tree::ptree::path_type(getFullPath(_root, desc._name, desc._path), '.'));

  // A value that is present but unreadable is a fault of the file, reported as
  // such even where a default exists, rather than silently replaced.
  const boost::optional<T> fromFile = text ? parseValue<T>(*text) : boost::none;
  if (fromFile)
  {
    value = *fromFile;
    desc._fromFile = true;
  }
  else if (desc._default && !text)
  {
    value = *desc._default;
  }
  else
  {
    std::cerr << "Invalid or missing parameter: " + desc._path + "." + desc._name + "\n";
    _status = PARAM_MISSING;
    return;
  }

  if (desc._range && !(value >= desc._range->_min && desc._range->_max >= value))
  {
    std::ostringstream msg = classicStream();
    msg << "Parameter outside of range: " << desc._path << "." << desc._name << "\n"
        << "Value =  " << value << " Range: " << desc._range->_min << " , " << desc._range->_max << "\n";
    std::cerr << msg.str();
    _status = PARAM_OUT_OF_RANGE;
  }
}

template <class T>
void ParamFileHandler::save(const T& value, const ParamDescriptor<T>& desc)
{
  if (!desc._fromFile)
    return;
  const std::string text = formatValue(value);
  _pTree->put(boost::property_tree::ptree::path_type(getFullPath(_root, desc._name, desc._path), '.'), text);
  settleOtherKey(desc._name, desc._path, text);
}

boost::property_tree::ptree* ParamFileHandler::groupElement(const std::string& path) const
{
  using boost::property_tree::ptree;
  const std::string elementPath = _root + (path.empty() ? std::string() : "." + path);
  const boost::optional<ptree&> element = _pTree->get_child_optional(ptree::path_type(elementPath, '.'));
  return element ? element.get_ptr() : nullptr;
}

void ParamFileHandler::settleOtherKey(const std::string& name, const std::string& path, const std::string& text)
{
  using boost::property_tree::ptree;
  ptree* const element = groupElement(path);
  if (!element)
    return;
  const auto attributes = element->find(ATTRIBUTES_KEY);
  if (attributes == element->not_found() || attributes->second.find(name) == attributes->second.not_found())
    return;
  ptree& set = attributes->second;
  // A drug's records are "Drugs.<drug>" and "DDTS.<drug>", where the tree
  // has a Drugs element of that drug.
  const std::string::size_type dot = path.find('.');
  const std::string section = path.substr(0, dot);
  const std::string drug = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  const bool drugRecord = (section == "Drugs" || section == "DDTS") && !drug.empty() &&
                          drug.find('.') == std::string::npos && groupElement("Drugs." + drug) != nullptr;
  if (drugRecord)
  {
    set.put(ptree::path_type(name, '.'), text);
    return;
  }
  set.erase(name);
  if (set.empty())
    element->erase(ATTRIBUTES_KEY);
}

void ParamFileHandler::visit(double& value, ParamDescriptor<double>& desc)
{
  load(value, desc);
}

void ParamFileHandler::visit(int& value, ParamDescriptor<int>& desc)
{
  load(value, desc);
}

void ParamFileHandler::visit(unsigned int& value, ParamDescriptor<unsigned int>& desc)
{
  load(value, desc);
}

void ParamFileHandler::visit(bool& value, ParamDescriptor<bool>& desc)
{
  load(value, desc);
}

void ParamFileHandler::visit(const double& value, const ParamDescriptor<double>& desc)
{
  save(value, desc);
}

void ParamFileHandler::visit(const int& value, const ParamDescriptor<int>& desc)
{
  save(value, desc);
}

void ParamFileHandler::visit(const unsigned int& value, const ParamDescriptor<unsigned int>& desc)
{
  save(value, desc);
}

void ParamFileHandler::visit(const bool& value, const ParamDescriptor<bool>& desc)
{
  save(value, desc);
}

void ParamFileHandler::writeFile(const std::string& fileName, const boost::property_tree::ptree& tree) const
{
  std::ostringstream text;
  write(text, tree);
  const std::string bytes = text.str();

  // The new text goes to a file of its own beside the target, so that the
  // rename below replaces the old file in one step or not at all.
  std::string tmpName;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt)
  {
    tmpName = fileName + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(attempt);
    fd = ::open(tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      saveError(fileName, errnoText("cannot create a file beside it", errno));
  }

  auto fail = [&](const char* what, int err)
  {
    if (fd >= 0)
      ::close(fd);
    ::unlink(tmpName.c_str());
    saveError(fileName, errnoText(what, err));
  };

  if (!writeAll(fd, bytes))
    fail("write failed", errno);
  if (::fsync(fd) != 0)
    fail("write failed", errno);
  struct stat old;
  if (::stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    ::fchmod(fd, old.st_mode & 07777);  // a replaced file keeps its permissions
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0)
    fail("write failed", errno);
  if (std::rename(tmpName.c_str(), fileName.c_str()) != 0)
    fail("cannot replace the file", errno);
}
