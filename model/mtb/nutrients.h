#ifndef YB_MODEL_MTB_NUTRIENTS_H
#define YB_MODEL_MTB_NUTRIENTS_H

#include "model/core/archivefwd.h"

// Oxygen, glucose and triacylglycerol held by one compartment or one
// macrophage, amounts in fmol. The metabolic growth of the bacteria reads and
// changes them; the grid keeps one value per compartment.
class Nutrients
{
public:
  Nutrients() : _O2(0.0), _glucose(0.0), _tag(0.0) {}
  Nutrients(double O2, double glucose, double tag) : _O2(O2), _glucose(glucose), _tag(tag) {}
  Nutrients(const Nutrients&) = default;
  Nutrients& operator=(const Nutrients&) = default;
  virtual ~Nutrients() {}

  // A new record with the same three amounts; the caller owns it.
  virtual Nutrients* clone() const;

  double _O2;
  double _glucose;
  double _tag;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
