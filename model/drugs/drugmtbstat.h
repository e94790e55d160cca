#ifndef YB_MODEL_DRUGS_DRUGMTBSTAT_H
#define YB_MODEL_DRUGS_DRUGMTBSTAT_H

#include "model/core/archivefwd.h"
#include "model/core/mtbgrouplocation.h"

// Bacteria of one resistance or efflux status for one drug, counted by where
// they live. Every count adds 1 to the total; a location other than the three
// known ones counts only there.
class DrugMtbStat
{
public:
  DrugMtbStat() : _extMtb(0), _nonrepExtMtb(0), _intMtb(0), _totMtb(0) {}
  virtual ~DrugMtbStat() {}

  // Inside a macrophage: _intMtb; extracellular: _extMtb; extracellular
  // non-replicating: _extMtb and _nonrepExtMtb.
  void count(int location)
  {
    if (location == MTB_INTRACELLULAR)
      ++_intMtb;
    else if (location == MTB_EXTRACELLULAR)
      ++_extMtb;
    else if (location == MTB_EXTRACELLULAR_NONREP)
    {
      ++_extMtb;
      ++_nonrepExtMtb;
    }
    ++_totMtb;
  }
  void reset() { _extMtb = _nonrepExtMtb = _intMtb = _totMtb = 0; }

  int getExtMtb() const { return _extMtb; }
  int getNonrepExtMtb() const { return _nonrepExtMtb; }
  int getIntMtb() const { return _intMtb; }
  int getTotMtb() const { return _totMtb; }
  void setExtMtb(int v) { _extMtb = v; }
  void setNonrepExtMtb(int v) { _nonrepExtMtb = v; }
  void setIntMtb(int v) { _intMtb = v; }
  void setTotMtb(int v) { _totMtb = v; }

private:
  int _extMtb;        // extracellular, replicating or not
  int _nonrepExtMtb;  // extracellular non-replicating
  int _intMtb;        // inside macrophages
  int _totMtb;        // all counted

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
