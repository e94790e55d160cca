#include "model/agentbase/agent.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/grid/ybgrid.h"
#include "model/mtb/mtbgroup.h"
#include "model/core/edition.h"
#include "model/state/archive.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

template <class Archive>
void YbGrid::serialize(Archive& ar, const unsigned int)
{
  using boost::serialization::make_nvp;
  ar& make_nvp("_dim", _dim);
  // A loaded grid's per-compartment vectors take the sizes its _dim gives: a
  // count of another size is refused before anything is read or sized.
  std::string label;
  std::size_t plain = 0;
  std::size_t padded = 0;
  if constexpr (Archive::is_loading::value)
  {
    label = ar.innermostElement();
    statecheck::requireRange(label + " _dim x", _dim.x, 1, INT32_MAX);
    statecheck::requireRange(label + " _dim y", _dim.y, 1, INT32_MAX);
    // Both fit 64 bits for sides up to INT32_MAX.
    const std::size_t x = static_cast<std::size_t>(_dim.x);
    const std::size_t y = static_cast<std::size_t>(_dim.y);
    plain = x * y;
    padded = (x + 2) * (y + 2);
  }
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui) \
  YB_ROW_IN(edition, sizedLayerElement(ar, label, "_" #name, _##name, plain);)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui)                                  \
  YB_ROW_IN(edition, sizedLayerElement(ar, label, "_" #name, _molecules._##name, padded); \
            sizedLayerElement(ar, label, "_u_" #name, _molecules._u_##name, padded);      \
            sizedLayerElement(ar, label, "_v_" #name, _molecules._v_##name, padded);)
#include "model/grid/ybgridlayers.def"
  // What is known of the layers is not saved: a loaded grid learns it anew.
  if (Archive::is_loading::value)
    learnZero();
  ar& make_nvp("_nCaseation", _nCaseation);
  ar& make_nvp("_sources", _sources);
  ar& make_nvp("_agents", _agents);
  if (Archive::is_loading::value)
    noteSlotKinds();
  if constexpr (Archive::is_loading::value)
    ar.expectCount(label + " _extMtb", plain);
  // The archive stores new pointers over the old ones: a grid that owns its
  // groups frees them first.
  if (Archive::is_loading::value)
    _extMtb.freeOwn();
  ar& make_nvp("_extMtb", _extMtb.entries());
  if constexpr (Archive::is_loading::value)
    ar.expectCount(label + " _nutrients", plain);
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

// A molecule level the solvers and the agents' reactions can use: NaN or an
// infinity spreads to every compartment a step reaches and stays in every
// state saved after, a negative level is none the model makes. Finite levels
// however large are the file's to give. (The solvers' scratch copies are no
// levels: the alternating sweeps leave them below 0 in good runs.)
void requireLevels(const std::string& what, const BorderedLayer& layer)
{
  for (std::size_t i = 0; i < layer.size(); ++i)
    if (!std::isfinite(layer[i]) || layer[i] < 0)
    {
      std::ostringstream text;
      text.imbue(std::locale::classic());
      text << what << " entry " << i << " is " << layer[i] << ", expected a finite level of 0 or more";
      throw InvalidSavedState(text.str());
    }
}

// Each agent in a slot stands in that slot's compartment: the step takes an
// agent off the grid at its own position (removeAgent), and one standing
// elsewhere would leave the slot pointing at it once it is freed.
void requireSlotsAtPositions(const std::string& label, const std::vector<Agent*>& slots, const Pos2D& dim,
                             std::size_t maxAgents)
{
  for (std::size_t i = 0; i < slots.size(); ++i)
  {
    const Agent* agent = slots[i];
    if (!agent)
      continue;
    const std::string what = label + " _agents entry " + std::to_string(i);
    const Pos2D& p = agent->getPosition();
    requireOnGrid(what + " position", p, dim);
    const std::size_t cell = i / maxAgents;
    const Pos2D slotCell(static_cast<int>(cell / static_cast<std::size_t>(dim.y)),
                         static_cast<int>(cell % static_cast<std::size_t>(dim.y)));
    if (p != slotCell)
      throw InvalidSavedState(what + " is in cell " + slotCell.toStr() + " but its position is " + p.toStr());
  }
}
}  // namespace

void YbGrid::checkSavedState(const std::string& label) const
{
  // The _dim and the per-compartment vectors' sizes are checked as they are
  // read (serialize).
  statecheck::requireRange(label + " _maxAgents", _maxAgents, 1, INT32_MAX);
  requireSize(label, "_agents", _agents, static_cast<unsigned __int128>(plainSize()) * _maxAgents);
#define YB_GRID_PLAIN(edition, ENUM, name, Name, type, gui)
#define YB_GRID_MOLECULE(edition, ENUM, name, Name, gui) \
  YB_ROW_IN(edition, requireLevels(label + " _" #name, _molecules._##name);)
#include "model/grid/ybgridlayers.def"
  for (std::size_t i = 0; i < _sources.size(); ++i)
    requireOnGrid(label + " _sources entry " + std::to_string(i), _sources[i], _dim);
  requireSlotsAtPositions(label, _agents, _dim, _maxAgents);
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
