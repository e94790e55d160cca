#ifndef YB_MODEL_PARAMS_PARAMS_H
#define YB_MODEL_PARAMS_PARAMS_H

#include "model/core/pos2d.h"
#include "model/params/paramdescriptor.h"
#include "model/params/paramtableedition.h"

#include <cmath>
#include <cstddef>
#include <iostream>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace params_detail
{
// True for visitors that declare static constexpr bool writesValuesAsRead = true.
template <class V, class = void>
struct WritesValuesAsRead : std::false_type
{
};
template <class V>
struct WritesValuesAsRead<V, std::void_t<decltype(V::writesValuesAsRead)>> : std::bool_constant<V::writesValuesAsRead>
{
};
}  // namespace params_detail

// The model's whole parameter set: for every row of the parameter table, in
// table order, a value member followed by its descriptor, then the grid size.
//
// The rows come from paramtable.def (one YB_PARAM line per row). A row's value
// member is named by its source identifier, group + "_" + name
// (Core_nrKillingsCaseation; root rows: _mtbStopppingTimeStep), and model
// code reads it as a plain member through the singleton: _PARAM(Core_nrKillingsCaseation).
class Params
{
public:
  template <class T>
  using ParamDescriptor = ::ParamDescriptor<T>;

  enum class ParamType
  {
    Double,
    Int,
    Unsigned,
    Bool  // the legacy edition's lowerDiffGran, last of the table
  };

  // One row of the table as the constructor and the walks see it.
  struct ParamRow
  {
    ParamType type;
    const char* group;  // group identifier, words joined by "_"; "" at the root
    const char* name;
    bool hasDefault;
    double defaultValue;  // exact for every int and unsigned default
    double min;
    double max;
    const char* units;
    const char* description;
    double Params::*dValue;
    ParamDescriptor<double> Params::*dDesc;
    int Params::*iValue;
    ParamDescriptor<int> Params::*iDesc;
    unsigned int Params::*uValue;
    ParamDescriptor<unsigned int> Params::*uDesc;
    bool Params::*bValue;
    ParamDescriptor<bool> Params::*bDesc;
  };

  // Builds every row at its default (0 where it has none), flags off, for grid size dim.
  explicit Params(const Pos2D& dim);
  ~Params();
  Params(const Params&) = delete;
  // Copies every value and descriptor in table order, then the grid size.
  Params& operator=(const Params& other);

  // "Mtb_Numbers" -> "Mtb.Numbers"; "" -> "".
  static std::string make_path(const char* group);

  // What computeParams throws when an input makes a derived value undefined
  // (a count no int holds, a divisor that is not positive); the text names
  // the operation and the parameter.
  struct DerivedValueError : std::runtime_error
  {
    using std::runtime_error::runtime_error;
  };

  // Derived values after a load: initial macrophage and source counts or
  // densities, caseation thresholds, particles per compartment and the dose;
  // the legacy edition then gives the Tcyt and Treg recruitment thresholds
  // the Tgam ones.
  // Throws std::runtime_error "Initial resting macs not specified in
  // parameter file" or "Sources not specified in parameter file" when the
  // file gave neither form of a pair, and DerivedValueError when an input
  // makes a derived value undefined.
  void computeParams();

  // Calls visitor.visit(value, descriptor) once per row, in table order. The
  // const form hands a visitor that declares writesValuesAsRead (a file
  // writer) doseFractionAsRead() in place of DDTS.doseFraction.
  template <class Visitor>
  void visitProperties(Visitor& visitor);
  template <class Visitor>
  void visitProperties(Visitor& visitor) const;

  static std::size_t rowCount();
  static const ParamRow& row(std::size_t i);

  const Pos2D& getDim() const { return _dim; }

  // DDTS.doseFraction as the file gave it, before computeParams rescaled it
  // to the grid area; a saved file carries this value so that it reloads to
  // the same set on any grid size.
  double doseFractionAsRead() const { return _doseFractionAsRead ? *_doseFractionAsRead : DDTS_doseFraction; }

  // Range test after load: clears _valid for every value outside its range
  // (NaN fails), writing "Invalid parameter for <path>.<name>".
  struct ValidatorVisitor
  {
    bool _valid = true;
    template <class T>
    void visit(const T& value, const ParamDescriptor<T>& desc)
    {
      if (!desc._range)
        return;
      if (!(desc._range->_min <= value && value <= desc._range->_max))
      {
        std::cerr << "Invalid parameter for " << desc._path << "." << desc._name << std::endl;
        _valid = false;
      }
    }
  };

#define YB_PARAM(edition, type, group, name, defspec, min, max, units, desc) \
  YB_ROW_IN(edition, type group##_##name; ParamDescriptor<type> group##_##name##_desc;)
#include "model/params/paramtable.def"
#undef YB_PARAM

private:
  // The edition's own derived values, after the shared ones (each edition's
  // params wing).
  void computeOwnParams();

  Pos2D _dim;
  boost::optional<double> _doseFractionAsRead;
};

template <class Visitor>
void Params::visitProperties(Visitor& visitor)
{
  for (std::size_t i = 0; i < rowCount(); ++i)
  {
    const ParamRow& r = row(i);
    switch (r.type)
    {
      case ParamType::Double: visitor.visit(this->*r.dValue, this->*r.dDesc); break;
      case ParamType::Int: visitor.visit(this->*r.iValue, this->*r.iDesc); break;
      case ParamType::Unsigned: visitor.visit(this->*r.uValue, this->*r.uDesc); break;
      case ParamType::Bool:
        if constexpr (LEGACY_EDITION)
          visitor.visit(this->*r.bValue, this->*r.bDesc);
        break;
    }
  }
}

template <class Visitor>
void Params::visitProperties(Visitor& visitor) const
{
  for (std::size_t i = 0; i < rowCount(); ++i)
  {
    const ParamRow& r = row(i);
    switch (r.type)
    {
      case ParamType::Double:
        // A file writer gets DDTS.doseFraction as the file gave it, so that a
        // saved file reloads to the same set on any grid size.
        if constexpr (params_detail::WritesValuesAsRead<Visitor>::value)
        {
          if (r.dValue == &Params::DDTS_doseFraction)
          {
            const double asRead = doseFractionAsRead();
            visitor.visit(asRead, this->*r.dDesc);
            break;
          }
        }
        visitor.visit(this->*r.dValue, this->*r.dDesc);
        break;
      case ParamType::Int: visitor.visit(this->*r.iValue, this->*r.iDesc); break;
      case ParamType::Unsigned: visitor.visit(this->*r.uValue, this->*r.uDesc); break;
      case ParamType::Bool:
        if constexpr (LEGACY_EDITION)
          visitor.visit(this->*r.bValue, this->*r.bDesc);
        break;
    }
  }
}

#endif
