#include "gui/scalardatasets.h"

#include "vis/displaycopy.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"

double layerValue(const YbGrid& g, YbGrid::GRID_IDX index, const Pos2D& p)
{
  switch (index)
  {
#define YB_GRID_PLAIN(ENUM, name, Name, type, gui) case YbGrid::ENUM: return g.get##Name(p);
#define YB_GRID_MOLECULE(ENUM, name, Name, gui) case YbGrid::ENUM: return g.get##Name(p);
#include "model/grid/ybgridlayers.def"
    default: return 0.0;
  }
}

float ScalarIndexedDataset::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  return static_cast<float>(layerValue(simulation->getDisplaySimulation().getCurrentGrid(), _index, p));
}

float ScalarTnfAttrExtMtb::getScalar(const DisplayCopy* simulation, const Pos2D& p) const
{
  const YbGrid& g = simulation->getDisplaySimulation().getCurrentGrid();
  return static_cast<float>(g.getTNF(p) + g.getMacAttractant(p) + g.getExtMtb(p)->getCount(MtbStateDef::MTB_ACTIVE));
}
