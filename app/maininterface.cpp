/*
 * Holds what the window draws: the simulation, one dataset per kind of plot, the grids sampled
 * from them and the normalizers that map values to a range. The datasets say what to sample;
 * updateGrids evaluates them into the grids and then refreshes the ranges. The simulation and the
 * datasets are owned through raw pointers, freed in the destructor. A changed dataset or draw flag
 * reaches the grids at the next updateGrids.
 */
#include "app/maininterface.h"

#include "app/simulation.h"
#include "gui/scalardatasets.h"

MainInterface::MainInterface(const Pos2D& dim, unsigned int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents,
                             bool fba, bool interpolateLookup, bool immunoMod, int growthRateSamples,
                             int biomassSamples, int reserveSamples)
  : _smokeNormalizer(0, 1),
    _glyphNormalizer(0, 1),
    _isolinesNormalizer(0, 1),
    _heightNormalizer(0, 1),
    _heightColorNormalizer(0, 1),
    _granulomaNormalizer(0, 1),
    _scalarSmokeGrid(static_cast<unsigned long>(dim.x)),
    _scalarGlyphGrid(static_cast<unsigned long>(dim.x)),
    _vectorGlyphGrid(static_cast<unsigned long>(dim.x)),
    _scalarHeightGrid(static_cast<unsigned long>(dim.x)),
    _scalarHeightColorGrid(static_cast<unsigned long>(dim.x)),
    _scalarGranulomaGrid(static_cast<unsigned long>(dim.x)),
    _drawAgents(true),
    _drawSmoke(true),
    _drawGlyphs(false),
    _drawIsolines(false),
    _drawHeightPlot(false),
    _drawGranulomaBorder(true),
    _blend(false),
    _pSimulation(new Simulation(dim, maxAgents, fba, interpolateLookup, immunoMod, randomizeGrowthRate, mtbAsAgents,
                                growthRateSamples, biomassSamples, reserveSamples)),
    _pScalarSmokeDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarGlyphDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarGlyphDatasetForVectorGlyphGrid(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarHeightDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarHeightColorDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarGranulomaDataset(new ScalarTnfAttrExtMtb()),
    _elapsedTime(0),
    _quality(0)
{
  _pAgentsVisualization.reset(new AgentsVisualization(dim, maxAgents));
}

MainInterface::~MainInterface()
{
  delete _pSimulation;
  delete _pScalarSmokeDataset;
  delete _pScalarGlyphDataset;
  delete _pScalarGlyphDatasetForVectorGlyphGrid;
  delete _pScalarHeightDataset;
  delete _pScalarHeightColorDataset;
  delete _pScalarGranulomaDataset;
}

// Takes ownership of d and frees the previous dataset, so a caller must not delete d or give the
// same object to two slots.
void MainInterface::replace(ScalarDataset*& slot, ScalarDataset* d)
{
  // Setting the current dataset again must do nothing; otherwise it would be deleted and the slot
  // left pointing at freed memory.
  if (d == slot)
    return;
  delete slot;
  slot = d;
}

void MainInterface::setScalarSmokeDataset(ScalarDataset* d)
{
  replace(_pScalarSmokeDataset, d);
}
void MainInterface::setScalarGlyphDataset(ScalarDataset* d)
{
  replace(_pScalarGlyphDataset, d);
}
void MainInterface::setScalarGlyphDatasetForVectorGlyphGrid(ScalarDataset* d)
{
  replace(_pScalarGlyphDatasetForVectorGlyphGrid, d);
}
void MainInterface::setScalarHeightDataset(ScalarDataset* d)
{
  replace(_pScalarHeightDataset, d);
}
void MainInterface::setScalarHeightColorDataset(ScalarDataset* d)
{
  replace(_pScalarHeightColorDataset, d);
}
void MainInterface::setScalarGranulomaDataset(ScalarDataset* d)
{
  replace(_pScalarGranulomaDataset, d);
}

void MainInterface::rerange(ScalarNormalizer& normalizer, const ScalarGrid& grid)
{
  // A fixed range keeps its limits whatever the grid holds.
  if (normalizer._fixed)
    return;
  normalizer._min = grid._min;
  normalizer._max = grid._max;
}

void MainInterface::updateGrids()
{
  Simulation& sim = *_pSimulation;
  // Held while the datasets read the simulation, so that the grids of one update come from the
  // same state.
  sim.lock();
  if (_drawGranulomaBorder)
    _scalarGranulomaGrid.evaluate(&sim, _pScalarGranulomaDataset, _quality);
  // Isolines are drawn from the smoke grid, so either flag calls for it.
  if (_drawSmoke || _drawIsolines)
    _scalarSmokeGrid.evaluate(&sim, _pScalarSmokeDataset, _quality);
  if (_drawGlyphs)
  {
    _scalarGlyphGrid.evaluate(&sim, _pScalarGlyphDataset, _quality);
    _vectorGlyphGrid.evaluate(&sim, _pScalarGlyphDatasetForVectorGlyphGrid, _quality);
  }
  if (_drawHeightPlot)
  {
    _scalarHeightGrid.evaluate(&sim, _pScalarHeightDataset, _quality);
    _scalarHeightColorGrid.evaluate(&sim, _pScalarHeightColorDataset, _quality);
  }
  // Runs for hidden plots too; their grids were not evaluated above, so they supply the limits of
  // their last evaluation.
  rerange(_smokeNormalizer, _scalarSmokeGrid);
  // Shares the smoke grid but has its own normalizer, so one of the two ranges can be fixed while
  // the other follows the data.
  rerange(_isolinesNormalizer, _scalarSmokeGrid);
  rerange(_glyphNormalizer, _scalarGlyphGrid);
  rerange(_heightNormalizer, _scalarHeightGrid);
  rerange(_heightColorNormalizer, _scalarHeightColorGrid);
  sim.unlock();
}

// Writes the grids as last evaluated, each behind a title line; it neither locks nor samples the
// simulation. The granuloma grid is not part of the output.
void MainInterface::serializeGrids(std::ostream& out) const
{
  out << "Scalar Smoke Grid" << std::endl;
  _scalarSmokeGrid.serialize(out);
  out << "Scalar Glyph Grid" << std::endl;
  _scalarGlyphGrid.serialize(out);
  out << "Vector Glyph Grid" << std::endl;
  _vectorGlyphGrid.serialize(out);
  out << "Scalar Height Grid" << std::endl;
  _scalarHeightGrid.serialize(out);
  out << "Scalar Height Color Grid" << std::endl;
  _scalarHeightColorGrid.serialize(out);
}
