#ifndef YB_MODEL_VASCULAR_VASCULAR_H
#define YB_MODEL_VASCULAR_VASCULAR_H

#include "model/core/archivefwd.h"
#include "model/core/borderedlayer.h"
#include "model/core/ode/odebase.h"
#include "model/core/pos2d.h"

#include <valarray>
#include <vector>

class AntibioticSimulationGrid;
class BloodFunc;
class BloodFuncTwoComp;
class BloodFuncZere;
class Delivery;
class YbGrid;
struct ModelSwitches;
struct StepContext;

// The blood side of the vascular sources: the plasma amounts of the
// immunomodulating biologics and the delivery particles that stand for the
// lung outside the simulated grid. The antibiotics keep their blood
// compartments in their own drug records.
//
// Exchange at the sources runs in both halves of every diffusion sub-step;
// every dose is added as two halves of the same time t = int(step x 600 +
// subStep x Core.timestepDiffusion). The cell density of each source is
// taken once per agent step (cells do not move during the sub-steps) and
// kept for the later calls with the same step and the same list of sources.
// No draws.
//
// Ownership: every particle of both lists. The derivative functions and the
// stepper of the blood models are process-wide, shared by every object.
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
  // list order; owned by the caller. The clones' drug states still point at
  // the drug records this object's particles use: the owner of the copy
  // re-points them (Delivery::updateAllDeliveryIntervalAbxConcList).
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

  // Mean of the padded layer over the orthogonal neighbours of pos inside
  // the grid (no wrap, pos itself never), divided by divisor.
  static double getAverageOfNeighbours(const BorderedLayer& layer, const Pos2D& pos, const Pos2D& dim, double divisor);
  // The exchange of a biologic (mol) and of a drug or oxygen (mg/L) at one
  // source over dt seconds. Throws std::runtime_error with every operand
  // when the change exceeds what the concentration difference allows.
  static double calculateFluxChange(double localconc, double bloodconc, double dt, double permeability, double MW,
                                    double volDist);
  static double calculateFluxChangeDrugs(double localconc, double bloodconc, double dt, double permeability, double MW,
                                         double permCoeff);

  // Antibiotics: dosing, exchange at every source and one blood step of
  // each drug's pharmacokinetics (nothing at all before the dosing start).
  // Throws, naming the parameter, when a drug with a dose has a dosing
  // interval of 0.
  void solveVascularSources(const ModelSwitches& switches, YbGrid& grid, double dt, int step, int subStep,
                            ODESolvers::ODEMethod method);
  // The four biologics: dosing, exchange and clearance (nothing before
  // Mod.dosageStartTime). Throws, naming the parameter, when a biologic with
  // a dosage has a dosing interval of 0.
  void solveVascularSourcesMod(YbGrid& grid, double dt, int step, int subStep);
  // Oxygen exchange at every source below density 0.8 that is not caseated.
  void solveVascularSourcesNutr(YbGrid& grid, double dt);

  // One step of the three-, four- or five-state blood model of a drug
  // (dt in seconds, the models run in hours); the compartments are updated
  // in place, y is the drug's state vector (5 entries).
  void updateBloodODE(double& blood, double& abs1, double& periph, double kAbs, double q, double Vc, double Vp,
                      double CL, double MW, double dt, ODESolvers::ODEMethod method, std::valarray<double>& y);
  void updateBloodODE(double& blood, double& abs1, double& abs2, double& periph, double kAbs, double q, double Vc,
                      double Vp, double CL, double MW, double dt, ODESolvers::ODEMethod method,
                      std::valarray<double>& y);
  void updateBloodODE(double& blood, double& abs1, double& abs2, double& periph, double& lung, double kAbs, double q,
                      double qZere, double Vc, double Vp, double VZere, double CL, double elimABS, double permCoeff,
                      double degRateConst, double MW, double dt, ODESolvers::ODEMethod method,
                      std::valarray<double>& y);
  static void updateBlood1Compartment(double& concentration, double rate, double dt)
  {
    concentration = concentration * (1 - rate * dt);
  }
  // The equilibrium between a drug's lung compartment and the macrophages
  // of the non-simulated lung at the initial macrophage density.
  static void updateIntMacConc(const YbGrid& grid, double& lung, double& intracellular, double cellUptake,
                               double degRateConstInt, double volDistZere, double dt);

  // The process-wide stepper for method, rebuilt only when the method
  // changes; the three derivative functions, made on first use.
  virtual ODESolvers::Stepper* getStepper(ODESolvers::ODEMethod method, int dim);
  virtual BloodFunc* getDerivFunc();
  virtual BloodFuncZere* getDerivFuncZere();
  virtual BloodFuncTwoComp* getDerivFuncTwoComp();

  // --- Particles of the non-simulated lung (vascular_delivery.cpp) ---------
  // Next state of every particle, outside macrophages first, in list order.
  void computeDeliveryNextState(const StepContext& context);
  // Every particle adopts its next state (outside macrophages first); then
  // the dead ones of each list are deleted, the others keeping their order.
  void updateState();
  // One release step dt into the lung compartments from every particle
  // outside (solveZereDelivery), respectively inside (solveIntZereDelivery),
  // macrophages, in list order. DDTS.releaseType is read per particle: 1
  // gives the diffusion step 0, 2 and 3 give dt; any other value throws
  // "Invalid Delivery Release Type - Delivery Secrete" at the first particle
  // (those before it have released; an empty list never throws).
  void solveZereDelivery(double dt);
  void solveIntZereDelivery(double dt);
  // Moves the particle's _numIntDelivery towards the share of a dose the
  // lung's macrophages take up, (1 - DDTS.doseFraction) x
  // DDTS.particleDoseZere, by 10 x probUptake (at most all the way); returns
  // the new value.
  double updateIntDelivery(Delivery* particle);
  // A macrophage's uptake probability of the particle and its three terms
  // (the same rule a macrophage of the grid uses).
  double probUptake(Delivery* particle) const;
  double probUptakeCharge(Delivery* particle) const;
  double probUptakeLigand(Delivery* particle) const;
  double probUptakeSize(Delivery* particle) const;

  // Particles of the non-simulated lung outside, and inside, macrophages.
  DeliveryList& getDeliveryList() { return _deliveryList; }
  const DeliveryList& getDeliveryList() const { return _deliveryList; }
  DeliveryList& getIntDeliveryList() { return _intDeliveryList; }
  const DeliveryList& getIntDeliveryList() const { return _intDeliveryList; }

private:
  Vascular(const Vascular& other);

  // What the exchange reads of a source: its place, bordered index, which of
  // its four neighbours lie inside the grid (bits x - 1, y - 1, y + 1, x + 1)
  // and its cell density.
  struct SourceSite
  {
    Pos2D pos;
    std::size_t j;
    unsigned neighbours;
    double density;
  };
  // Density from which vessels are less active.
  static constexpr double DENSE_SOURCE = 0.8;
  // The flux of a drug through the vessels at site: scaled by the drug's
  // vessel activity at a dense site; the legacy edition's vessels are as
  // active where cells crowd (vascular/vesselflux.cpp in the wings).
  static double vesselFlux(double flux, const SourceSite& site, const AntibioticSimulationGrid& drug);
  // The sites of grid's sources in list order, made at the first call of
  // step and again whenever the list differs from the one they were made of.
  const std::vector<SourceSite>& sourceSites(const YbGrid& grid, int step);
  // getAverageOfNeighbours at site of a bordered layer with row stride.
  static double averageAt(const BorderedLayer& layer, const SourceSite& site, std::size_t stride, double divisor);
  void doseDrugs(YbGrid& grid, int t);
  void exchangeDrugs(const ModelSwitches& switches, YbGrid& grid, double dt, int step);
  void stepDrugBlood(const ModelSwitches& switches, YbGrid& grid, double dt, ODESolvers::ODEMethod method);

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

  // Not part of the state: the current step's source sites.
  int _sitesStep;
  std::vector<SourceSite> _sites;

  // The saved-state elements (defined in model/state/).
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version);
};

#endif
