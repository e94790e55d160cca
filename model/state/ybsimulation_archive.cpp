#include "model/state/ybsimulationversion.h"

#if !YB_LEGACY
#include "model/agent/dcellzere.h"
#include "model/agent/fibroblast.h"
#include "model/agent/lymphaticszere.h"
#endif
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/core/rand.h"
#include "model/drugs/delivery.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbagentfbagroup.h"
#include "model/mtb/mtbagentgroup.h"
#include "model/mtb/mtbgroup.h"
#include "model/mtb/mtbnumberfbagroup.h"
#include "model/mtb/mtbnumbergroup.h"
#include "model/recruitment/recruitmentbase.h"
#include "model/state/archive.h"
#include "model/vascular/vascular.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace
{
// The class ids in a file follow this order, so it is part of the format.
template <class Archive>
void registerClasses(Archive& ar)
{
  ar.template register_type<Mac>();
#if !YB_LEGACY
  ar.template register_type<DCellZere>();
#endif
  ar.template register_type<Tgam>();
  ar.template register_type<Tcyt>();
  ar.template register_type<Treg>();
  ar.template register_type<Delivery>();
#if !YB_LEGACY
  ar.template register_type<Fibroblast>();
#endif
  ar.template register_type<MtbNumberGroup>();
  ar.template register_type<MtbAgentGroup>();
  ar.template register_type<MtbNumberFbaGroup>();
  ar.template register_type<MtbAgentFbaGroup>();
}

// The values a saved enumeration switch may hold.
#if !YB_LEGACY
std::pair<TgfbrDynamicsMethod, TgfbrDynamicsMethod> savedRange(TgfbrDynamicsMethod)
{
  return {TGFB_NONE, TGFB_ODE};
}
#endif
// 9 stands for "no method chosen".
std::pair<ODESolvers::ODEMethod, ODESolvers::ODEMethod> savedRange(ODESolvers::ODEMethod)
{
  return {ODESolvers::FORWARD_EULER, ODESolvers::ODEMethod(9)};
}

#if YB_LEGACY
constexpr DiffusionMethod LAST_DIFFUSION_METHOD = DIFF_FFT_EXHAUSTIVE;
#else
constexpr DiffusionMethod LAST_DIFFUSION_METHOD = DIFF_FFT_ESTIMATE;
#endif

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
#if !YB_LEGACY
  delete _pLymphatics;
  _pLymphatics = nullptr;
#endif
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
  registerClasses(ar);
  ar& make_nvp("_time", _time);
  ar& make_nvp("_grid", _grid);
  ar& make_nvp("_macList", _agents.macs);
#if !YB_LEGACY
  ar& make_nvp("_dcellList", _agents.dcells);
#endif
  ar& make_nvp("_deliveryList", _agents.deliveries);
  ar& make_nvp("_deliveryListQueue", _deliveryListQueue);
  ar& make_nvp("_tgamList", _agents.tgams);
  ar& make_nvp("_tregList", _agents.tregs);
  ar& make_nvp("_tcytList", _agents.tcyts);
  ar& make_nvp("_areaThresholdTNF", _areaThresholdTNF);
  ar& make_nvp("_areaThresholdCellDensity", _areaThresholdCellDensity);
  DiffusionMethod method = _pDiffusion->getMethod();
  if constexpr (LEGACY_EDITION && Archive::is_loading::value)
  {
    // The legacy reader hands the number to the method switch, which names
    // the one it has no solver for; the number is checked before it becomes
    // a method.
    int number = 0;
    ar& make_nvp("diffusionMethod", number);
    if (number < DIFF_REC_EQ_SWAP || number > LAST_DIFFUSION_METHOD)
      throw std::runtime_error("Invalid diffusion method: " + std::to_string(number));
    setDiffusionMethod(static_cast<DiffusionMethod>(number));
  }
  else
  {
    enumElement(ar, "diffusionMethod", method, DIFF_REC_EQ_SWAP, LAST_DIFFUSION_METHOD, "diffusionMethod");
    if (Archive::is_loading::value)
      setDiffusionMethod(method);
  }
  ar& make_nvp("_pRecruitment", _pRecruitment);
  ar& make_nvp("_pVascular", _pVascular);
#if !YB_LEGACY
  ar& make_nvp("_pLymphatics", _pLymphatics);
#endif
  // The switches the construction fixes come first in the table; the legacy
  // edition saves its histogram settings between them and the others.
#define YB_BUILD_SWITCH(edition, type, name, initial, Accessor) \
  YB_ROW_IN(edition, switchElement(ar, "_" #name, "_switches." #name, _switches.name);)
#define YB_SWITCH(edition, type, name, initial, Accessor)
#include "model/agent/modelswitches.def"
#undef YB_BUILD_SWITCH
#undef YB_SWITCH
#if YB_LEGACY
  ar& make_nvp("_mtbStat", _mtbStat);
#endif
#define YB_BUILD_SWITCH(edition, type, name, initial, Accessor)
#define YB_SWITCH(edition, type, name, initial, Accessor) \
  YB_ROW_IN(edition, switchElement(ar, "_" #name, "_switches." #name, _switches.name);)
#include "model/agent/modelswitches.def"
#undef YB_BUILD_SWITCH
#undef YB_SWITCH
#if YB_LEGACY
  // The record the lymph-node recruitment reads: the previous step's.
  ar& make_nvp("_statsPrevious", _statsPrevious);
#endif
  ar& make_nvp("_stats", _stats);
  ar& make_nvp("nextID", Agent::_nextID);
  ar& make_nvp("center", Agent::_center);
  ar& make_nvp("warningCount", MtbGroup::warningCount);
  ar& make_nvp("g_Rand", g_Rand);
}

YB_INSTANTIATE_ARCHIVES(YbSimulation)
