#ifndef YB_MODEL_VASCULAR_VASCULAR_H
#define YB_MODEL_VASCULAR_VASCULAR_H

#include <vector>

class Delivery;

// The blood side of the vascular sources: the plasma amounts of the
// immunomodulating biologics and the delivery particles that stand for the
// lung outside the simulated grid. The antibiotics keep their blood
// compartments in their own drug records.
//
// Ownership: every particle of both lists.
class Vascular
{
public:
  typedef std::vector<Delivery*> DeliveryList;

  // All eight plasma amounts 0, no particles.
  Vascular();
  Vascular& operator=(const Vascular&) = delete;
  // Deletes every particle, outside macrophages first.
  virtual ~Vascular();

  // A new object with the same amounts and a clone of every particle, in
  // list order; owned by the caller.
  Vascular* clone() const;

  double getBloodConcentrationIL10() const { return _bloodConcentrationIL10; }
  void setBloodConcentrationIL10(double v) { _bloodConcentrationIL10 = v; }
  double getBloodConcentrationTNF() const { return _bloodConcentrationTNF; }
  void setBloodConcentrationTNF(double v) { _bloodConcentrationTNF = v; }
  double getBloodConcentrationEtan() const { return _bloodConcentrationEtan; }
  void setBloodConcentrationEtan(double v) { _bloodConcentrationEtan = v; }
  double getBloodConcentrationInfliximab() const { return _bloodConcentrationInfliximab; }
  void setBloodConcentrationInfliximab(double v) { _bloodConcentrationInfliximab = v; }
  double getBloodConcentrationEtanTNF() const { return _bloodConcentrationEtanTNF; }
  void setBloodConcentrationEtanTNF(double v) { _bloodConcentrationEtanTNF = v; }
  double getBloodConcentrationIfx1TNF() const { return _bloodConcentrationIfx1TNF; }
  void setBloodConcentrationIfx1TNF(double v) { _bloodConcentrationIfx1TNF = v; }
  double getBloodConcentrationIfx2TNF() const { return _bloodConcentrationIfx2TNF; }
  void setBloodConcentrationIfx2TNF(double v) { _bloodConcentrationIfx2TNF = v; }
  double getBloodConcentrationIfx3TNF() const { return _bloodConcentrationIfx3TNF; }
  void setBloodConcentrationIfx3TNF(double v) { _bloodConcentrationIfx3TNF = v; }

  // Particles of the non-simulated lung outside, and inside, macrophages.
  DeliveryList& getDeliveryList() { return _deliveryList; }
  const DeliveryList& getDeliveryList() const { return _deliveryList; }
  DeliveryList& getIntDeliveryList() { return _intDeliveryList; }
  const DeliveryList& getIntDeliveryList() const { return _intDeliveryList; }

private:
  Vascular(const Vascular& other);

  double _bloodConcentrationIL10;  // ug/kg, as Mod.IL10.dosage
  double _bloodConcentrationTNF;
  double _bloodConcentrationEtan;
  double _bloodConcentrationInfliximab;
  // Complexes: copied and saved, changed by nothing.
  double _bloodConcentrationEtanTNF;
  double _bloodConcentrationIfx1TNF;
  double _bloodConcentrationIfx2TNF;
  double _bloodConcentrationIfx3TNF;
  DeliveryList _deliveryList;
  DeliveryList _intDeliveryList;
};

#endif
