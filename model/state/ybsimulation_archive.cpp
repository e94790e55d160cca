#include "model/state/ybsimulationversion.h"

#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/state/archive.h"
#include "model/vascular/vascular.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace
{
// The values a saved enumeration switch may hold (the TGF-beta method is
// the simulator's switch alone).
constexpr std::pair<TgfbrDynamicsMethod, TgfbrDynamicsMethod> savedRange(TgfbrDynamicsMethod)
{
  return {TGFB_NONE, TGFB_ODE};
}
// 9 stands for "no method chosen".
constexpr std::pair<ODESolvers::ODEMethod, ODESolvers::ODEMethod> savedRange(ODESolvers::ODEMethod)
{
  return {ODESolvers::FORWARD_EULER, ODESolvers::ODEMethod(9)};
}

// A row of the run's switches: a plain element, or an enumeration as an int.
template <class Archive, class T>
void switchElement(Archive& ar, const char* name, const char* what, T& value)
{
  if constexpr (std::is_enum_v<T>)
  {
    const auto range = savedRange(value);
    enumElement(ar, name, value, range.first, range.second, what);
  }
  else
    ar& boost::serialization::make_nvp(name, value);
}
}  // namespace

void YbSimulation::releaseForLoad()
{
  deleteAgents();
  delete _pRecruitment;
  delete _pVascular;
  _pRecruitment = nullptr;
  _pVascular = nullptr;
  releaseOwnForLoad();
}

template <class Archive>
void YbSimulation::serialize(Archive& ar, const unsigned int version)
{
  using boost::serialization::make_nvp;
  if (!Archive::is_loading::value)
    _grid.getNextGrid() = _grid.getCurrentGrid();
  else
    releaseForLoad();
  if (version != yb_archive::YB_STATE_VERSION)
    std::cerr << "Warning: Serialization version mismatch!  Trying to serialize " << version << " but program is "
              << yb_archive::YB_STATE_VERSION << std::endl;
  // The other program's elements differ from the first grid on; say so
  // rather than fail at whichever element comes first.
  constexpr yb_archive::ProgramEdition other = yb_archive::OTHER_EDITION;
  if (Archive::is_loading::value && version == other.stateVersion)
    throw OtherProgramsState(other.program, other.revision, version, yb_archive::YB_STATE_VERSION);
  // The class ids in a file follow this order, so it is part of the format.
  ar.template register_type<Mac>();
  serializeOwn(ar, SavedPoint::afterMacClass);
  ar.template register_type<Tgam>();
  ar.template register_type<Tcyt>();
  ar.template register_type<Treg>();
  ar.template register_type<Delivery>();
  serializeOwn(ar, SavedPoint::afterDeliveryClass);
  ar.template register_type<MtbNumberGroup>();
  ar.template register_type<MtbAgentGroup>();
  ar.template register_type<MtbNumberFbaGroup>();
  ar.template register_type<MtbAgentFbaGroup>();
  ar& make_nvp("_time", _time);
  ar& make_nvp("_grid", _grid);
  ar& make_nvp("_macList", _agents.macs);
  serializeOwn(ar, SavedPoint::afterMacList);
  ar& make_nvp("_deliveryList", _agents.deliveries);
  ar& make_nvp("_deliveryListQueue", _deliveryListQueue);
  ar& make_nvp("_tgamList", _agents.tgams);
  ar& make_nvp("_tregList", _agents.tregs);
  ar& make_nvp("_tcytList", _agents.tcyts);
  ar& make_nvp("_areaThresholdTNF", _areaThresholdTNF);
  ar& make_nvp("_areaThresholdCellDensity", _areaThresholdCellDensity);
  serializeDiffusionMethod(ar);
  ar& make_nvp("_pRecruitment", _pRecruitment);
  ar& make_nvp("_pVascular", _pVascular);
  serializeOwn(ar, SavedPoint::afterVascular);
  // The switches the construction fixes come first in the table; the legacy
  // edition saves its histogram settings between them and the others.
#define YB_BUILD_SWITCH(edition, type, name, initial, Accessor) \
  YB_ROW_IN(edition, switchElement(ar, "_" #name, "_switches." #name, _switches.name);)
#define YB_SWITCH(edition, type, name, initial, Accessor)
#include "model/agentbase/modelswitches.def"
#undef YB_BUILD_SWITCH
#undef YB_SWITCH
  serializeOwn(ar, SavedPoint::afterBuildSwitches);
#define YB_BUILD_SWITCH(edition, type, name, initial, Accessor)
#define YB_SWITCH(edition, type, name, initial, Accessor) \
  YB_ROW_IN(edition, switchElement(ar, "_" #name, "_switches." #name, _switches.name);)
#include "model/agentbase/modelswitches.def"
#undef YB_BUILD_SWITCH
#undef YB_SWITCH
  serializeOwn(ar, SavedPoint::beforeStats);
  ar& make_nvp("_stats", _stats);
  ar& make_nvp("nextID", Agent::_nextID);
  ar& make_nvp("center", Agent::_center);
  ar& make_nvp("warningCount", MtbGroup::warningCount);
  ar& make_nvp("g_Rand", g_Rand);
}

YB_INSTANTIATE_ARCHIVES(YbSimulation)
