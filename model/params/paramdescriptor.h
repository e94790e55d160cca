#ifndef YB_MODEL_PARAMS_PARAMDESCRIPTOR_H
#define YB_MODEL_PARAMS_PARAMDESCRIPTOR_H

#include "model/params/range.h"

#include <boost/optional.hpp>
#include <string>

// What one parameter is: where it lives in the parameter file, its units and
// description, its default and admissible range, and whether the file gave it.
// Instantiated for double, int and unsigned int, and bool for the legacy
// edition's switch.
template <class T>
class ParamDescriptor
{
public:
  ParamDescriptor() : _fromFile(false) {}

  // Arguments in table order: min, max, name, default, units, path, description.
  // min == max means no range; min > max throws "Range error: <path>.<name>  Min = .. Max = ..".
  ParamDescriptor(T min, T max, std::string name, boost::optional<T> def, std::string units, std::string path,
                  std::string description);
  // Without a range (the bool rows): name, default, units, path, description.
  ParamDescriptor(std::string name, boost::optional<T> def, std::string units, std::string path,
                  std::string description);

  ~ParamDescriptor();

  ParamDescriptor(const ParamDescriptor&) = default;
  ParamDescriptor& operator=(const ParamDescriptor&) = default;

  boost::optional<Range<T>> _range;
  boost::optional<T> _default;
  bool _fromFile;
  std::string _name;
  std::string _units;
  std::string _path;
  std::string _description;
  std::string _fullPath;
};

extern template class ParamDescriptor<double>;
extern template class ParamDescriptor<int>;
extern template class ParamDescriptor<unsigned int>;
extern template class ParamDescriptor<bool>;

#endif
