#include "model/agentbase/agent.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/core/edition.h"
#include "model/state/archive.h"

#include <string>

template <class Archive>
void YbGrid::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("_dim", _dim);
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) YB_ROW_IN(edition, layerElement(ar, "_" #name, _##name);)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)              \
  YB_ROW_IN(edition, layerElement(ar, "_" #name, _molecules._##name); \
            layerElement(ar, "_u_" #name, _molecules._u_##name); layerElement(ar, "_v_" #name, _molecules._v_##name);)
#include "model/grid/ybgridlayers.def"
  // What is known of the layers is not saved: a loaded grid learns it anew.
  if (Archive::is_loading::value)
    learnZero();
  ar& make_nvp("_nCaseation", _nCaseation);
  ar& make_nvp("_sources", _sources);
  ar& make_nvp("_agents", _agents);
  if (Archive::is_loading::value)
    noteSlotKinds();
  // The archive stores new pointers over the old ones: a grid that owns its
  // groups frees them first.
  if (Archive::is_loading::value)
    _extMtb.freeOwn();
  ar& make_nvp("_extMtb", _extMtb.entries());
  ar& make_nvp("_nutrients", _nutrients);
  ar& make_nvp("_maxAgents", _maxAgents);
  ar& make_nvp("_antibioticSimulationGridList", _antibioticSimulationGridList);
  ar& make_nvp("_ddtsDynamics", _ddtsDynamics);
}

YB_INSTANTIATE_ARCHIVES(YbGrid)

namespace
{
template <class Vector>
void requireSize(const std::string& label, const char* name, const Vector& v, unsigned __int128 expected)
{
  if (static_cast<unsigned __int128>(v.size()) != expected)
    statecheck::requireCount(label + " " + name, v.size(), static_cast<std::size_t>(expected));
}

void requireOnGrid(const std::string& what, const Pos2D& p, const Pos2D& dim)
{
  statecheck::requireRange(what + " x", p.x, 0, dim.x - 1);
  statecheck::requireRange(what + " y", p.y, 0, dim.y - 1);
}
}  // namespace

void YbGrid::checkSavedState(const std::string& label) const
{
  statecheck::requireRange(label + " _dim x", _dim.x, 1, INT32_MAX);
  statecheck::requireRange(label + " _dim y", _dim.y, 1, INT32_MAX);
  statecheck::requireRange(label + " _maxAgents", _maxAgents, 1, INT32_MAX);
  // Wide products: a size whose product overflows must not pass as a small one.
  const unsigned __int128 plain = static_cast<unsigned __int128>(_dim.x) * static_cast<unsigned __int128>(_dim.y);
  const unsigned __int128 padded =
      static_cast<unsigned __int128>(_dim.x + 2ll) * static_cast<unsigned __int128>(_dim.y + 2ll);
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(edition, requireSize(label, "_" #name, _##name, plain);)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)                        \
  YB_ROW_IN(edition, requireSize(label, "_" #name, _molecules._##name, padded); \
            requireSize(label, "_u_" #name, _molecules._u_##name, padded);      \
            requireSize(label, "_v_" #name, _molecules._v_##name, padded);)
#include "model/grid/ybgridlayers.def"
  requireSize(label, "_agents", _agents, plain * _maxAgents);
  requireSize(label, "_extMtb", _extMtb, plain);
  requireSize(label, "_nutrients", _nutrients, plain);
  for (std::size_t i = 0; i < _sources.size(); ++i)
    requireOnGrid(label + " _sources entry " + std::to_string(i), _sources[i], _dim);
  for (std::size_t i = 0; i < _agents.size(); ++i)
    if (_agents[i])
      requireOnGrid(label + " _agents entry " + std::to_string(i) + " position", _agents[i]->getPosition(), _dim);
  for (std::size_t i = 0; i < _extMtb.size(); ++i)
    if (!_extMtb[i])
      throw InvalidSavedState(label + " _extMtb entry " + std::to_string(i) + " is empty");
  for (std::size_t i = 0; i < _antibioticSimulationGridList.size(); ++i)
  {
    const std::string what = label + " _antibioticSimulationGridList entry " + std::to_string(i);
    if (!_antibioticSimulationGridList[i])
      throw InvalidSavedState(what + " is empty");
    if (_antibioticSimulationGridList[i]->getDim() != _dim)
      throw InvalidSavedState(what + " size " + _antibioticSimulationGridList[i]->getDim().toStr() +
                              " differs from _dim " + _dim.toStr());
  }
}
