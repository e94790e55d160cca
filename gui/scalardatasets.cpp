#include "gui/scalardatasets.h"

#include "vis/displaycopy.h"
#include "model/engine/ybsimulation.h"
#include "model/mtb/mtbgroup.h"

double layerValue(const YbGrid& g, YbGrid::GRID_IDX index, const Pos2D& p)
{
  switch (index)
  {
    case YbGrid::N_KILLINGS: return g.getNKillings(p);
    case YbGrid::TRAPPED_CASEATION: return g.getTrappedCaseation(p);
    case YbGrid::N_DEATHS: return g.getNDeaths(p);
    case YbGrid::HEALING_TIME: return g.getHealingTime(p);
    case YbGrid::N_RECRUITMENTS: return g.getNRecruitments(p);
    case YbGrid::N_RECRUITMENTS_MAC: return g.getNRecruitmentsMac(p);
    case YbGrid::N_RECRUITMENTS_TGAM: return g.getNRecruitmentsTgam(p);
    case YbGrid::N_RECRUITMENTS_TCYT: return g.getNRecruitmentsTcyt(p);
    case YbGrid::N_RECRUITMENTS_TREG: return g.getNRecruitmentsTreg(p);
    case YbGrid::N_SECRETIONS: return g.getNSecretions(p);
    case YbGrid::N_CELLS: return g.getNCells(p);
    case YbGrid::IN_GRAN: return g.getInGran(p);
    case YbGrid::COLLAGEN: return g.getCollagen(p);
    default: return g.molecule(index)[g.paddedIndex(p)];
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
