#ifndef YB_MODEL_ENGINE_AGENTLISTS_H
#define YB_MODEL_ENGINE_AGENTLISTS_H

#include "model/core/edition.h"

#include <vector>

class DCellZere;
class Delivery;
class Fibroblast;
class Mac;
class Tcyt;
class Tgam;
class Treg;

// The model's agents, one list per kind, and the orders the model walks
// them in. The order of a walk is behaviour (random draws, writes to shared
// compartments, the saved state's bytes), so each walk names its order; the
// two orders differ: the saved state has Treg before Tcyt, the step has Tcyt
// before Treg and walks the delivery particles apart. The legacy edition has
// no dendritic cells and no fibroblasts.
struct AgentLists
{
  std::vector<Mac*> macs;
  std::vector<Delivery*> deliveries;
  std::vector<Tgam*> tgams;
  std::vector<Tcyt*> tcyts;
  std::vector<Treg*> tregs;

  // The lists of the kinds only the simulator has, each walked as the walks
  // below walk a list (f handed the holders' lists side by side); in the
  // legacy edition, which has none of them, these walks visit nothing.
#if YB_LEGACY
  template <class F, class... Holders>
  static void dendriticCellsOf(F&&, Holders&...)
  {
  }
  template <class F, class... Holders>
  static void fibroblastsOf(F&&, Holders&...)
  {
  }
#else
  std::vector<DCellZere*> dcells;
  std::vector<Fibroblast*> fibroblasts;

  template <class F, class... Holders>
  static void dendriticCellsOf(F&& f, Holders&... h)
  {
    f(h.dcells...);
  }
  template <class F, class... Holders>
  static void fibroblastsOf(F&& f, Holders&... h)
  {
    f(h.fibroblasts...);
  }
#endif

  // Every list in the saved state's order: macrophages, dendritic cells,
  // delivery particles, Tgam, Treg, Tcyt, fibroblasts. Copying, checking and
  // deleting the whole model walk it so too. With several holders f is
  // handed their lists of one kind side by side.
  template <class F, class... Holders>
  static void inSavedOrder(F&& f, Holders&... h)
  {
    f(h.macs...);
    dendriticCellsOf(f, h...);
    f(h.deliveries...);
    f(h.tgams...);
    f(h.tregs...);
    f(h.tcyts...);
    fibroblastsOf(f, h...);
  }
  template <class F>
  void forEach(F&& f)
  {
    inSavedOrder(f, *this);
  }
  template <class F>
  void forEach(F&& f) const
  {
    inSavedOrder(f, *this);
  }

  // The cells in the step's order (the delivery particles apart):
  // macrophages, dendritic cells, Tgam, Tcyt, Treg, fibroblasts.
  template <class F>
  void forEachCellInStepOrder(F&& f)
  {
    f(macs);
    dendriticCellsOf(f, *this);
    forEachTcellList(f);
    fibroblastsOf(f, *this);
  }

  // The lists whose cells are born in a step, in the step's order: Tgam,
  // Tcyt, Treg, fibroblasts.
  template <class F>
  void forEachProliferatingList(F&& f)
  {
    forEachTcellList(f);
    fibroblastsOf(f, *this);
  }

  // The cells with receptor models, in the step's order: macrophages, Tgam,
  // Tcyt, Treg.
  template <class F>
  void forEachReceptorList(F&& f)
  {
    f(macs);
    forEachTcellList(f);
  }

  // The T cells in the step's order: Tgam, Tcyt, Treg.
  template <class F>
  void forEachTcellList(F&& f)
  {
    f(tgams);
    f(tcyts);
    f(tregs);
  }
};

#endif
