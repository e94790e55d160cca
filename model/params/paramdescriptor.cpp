/*
 * Builds parameter descriptors and decides whether each carries a range. The ranged constructor
 * first delegates to the plain one, which fills the texts, and then checks its bounds. The
 * template bodies live here, so a new value type needs an instantiation at the end.
 */
#include "model/params/paramdescriptor.h"

#include <locale>
#include <sstream>
#include <stdexcept>

template <class T>
ParamDescriptor<T>::ParamDescriptor(T min, T max, std::string name, boost::optional<T> def, std::string units,
                                    std::string path, std::string description)
  : ParamDescriptor(std::move(name), def, std::move(units), std::move(path), std::move(description))
{
  // The message reads the members because the name and path arguments were already moved from.
  if (min > max)
  {
    std::ostringstream msg;
    msg.imbue(std::locale::classic());
    msg << "Range error: " << _path << "." << _name << "  Min = " << min << " Max = " << max;
    throw std::runtime_error(msg.str());
  }
  // Equal bounds, such as 0 and 0, leave _range empty, and ParamFileHandler::load then skips its
  // range test.
  if (min == max)
    return;
  _range = Range<T>{min, max, defineDistributionType("")};
}

template <class T>
ParamDescriptor<T>::ParamDescriptor(std::string name, boost::optional<T> def, std::string units, std::string path,
                                    std::string description)
  : _range(),
    _default(def),
    _fromFile(false),
    _name(std::move(name)),
    _units(std::move(units)),
    _path(std::move(path)),
    _description(std::move(description)),
    _fullPath(_path + "." + _name)
{
}

template <class T>
ParamDescriptor<T>::~ParamDescriptor()
{
  _default = boost::none;
  _range = boost::none;
}

template class ParamDescriptor<double>;
template class ParamDescriptor<int>;
template class ParamDescriptor<unsigned int>;
template class ParamDescriptor<bool>;
