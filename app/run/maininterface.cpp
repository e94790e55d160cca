/*
 * Turns the simulation's display copy into grids and draws the enabled layers from them. Datasets
 * say what is evaluated into a grid, normalisers hold the value range and colour maps give the
 * colours; the visualisations keep pointers to the grids and normalisers, which are members here.
 * Control runs in two steps: updateGrids fills the grids under the display lock, then visualize
 * draws what they hold. A changed dataset or a newly enabled layer therefore needs updateGrids
 * before its values are right. The datasets and colour maps are owned through raw pointers that
 * the setters swap.
 */
#include "app/run/maininterface.h"

#include "app/run/simulation.h"
#include "gui/scalardatasets.h"
#include "vis/common/blackwhite.h"
#include "vis/common/fixed.h"
#include "vis/common/rainbow.h"

// The visualisations take the addresses of normalisers and grids, so those members must stay
// declared ahead of them. Smoke, iso-lines and hot spots share one scalar grid, but the iso-lines
// have a normaliser of their own and can be ranged apart. The grids are sized by dim.x alone. The
// switches passed to the simulation are all bool, so a swapped pair would compile without a word.
MainInterface::MainInterface(const Pos2D& dim, unsigned int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents,
                             bool fba, bool interpolateLookup, bool immunoMod, const StatsSampleCounts& samples)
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
    _invisibleQuadVisualisation(dim.x),
    _smokeVisualization(dim.x, &_smokeNormalizer, &_scalarSmokeGrid),
    _glyphVisualization(dim.x, &_glyphNormalizer, &_scalarGlyphGrid, &_vectorGlyphGrid),
    _isolinesVisualization(dim.x, &_isolinesNormalizer, &_scalarSmokeGrid),
    _heightPlotVisualization(dim.x, &_heightNormalizer, &_heightColorNormalizer, &_scalarHeightGrid,
                             &_scalarHeightColorGrid, new VectorGradientDataset(&_scalarHeightGrid)),
    _granulomaVisualization(dim.x, &_granulomaNormalizer, &_scalarGranulomaGrid),
    _petHotVisualization(dim.x, &_smokeNormalizer, &_scalarSmokeGrid),
    _pSimulation(
        new Simulation(dim, maxAgents, fba, interpolateLookup, immunoMod, randomizeGrowthRate, mtbAsAgents, samples)),
    _pScalarSmokeDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarGlyphDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarGlyphDatasetForVectorGlyphGrid(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarHeightDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarHeightColorDataset(new ScalarIndexedDataset(YbGrid::TNF)),
    _pScalarGranulomaDataset(new ScalarTnfAttrExtMtb()),
    _pSmokeColorMap(new ColorMapRainbow()),
    _pGlyphColorMap(new ColorMapBlackWhite()),
    _pIsolinesColorMap(new ColorMapRainbow()),
    _pHeightColorMap(new ColorMapRainbow()),
    _pGranulomaColorMap(new ColorMapFixed(QColor(255, 0, 0))),
    _elapsedTime(0),
    _quality(0)
{
  _pAgentsVisualization.reset(new AgentsVisualization(dim, maxAgents));
  // The border is a single contour at 0.5. Its normaliser keeps the range 0 to 1 given above,
  // because updateGrids does not re-range it.
  _granulomaVisualization._isoValues.assign(1, 0.5f);
  _granulomaVisualization._lineWidth = 5.0f;
  _pGranulomaColorMap->_alpha = 0.9f;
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
  delete _pSmokeColorMap;
  delete _pGlyphColorMap;
  delete _pIsolinesColorMap;
  delete _pHeightColorMap;
  delete _pGranulomaColorMap;
}

// Takes ownership of d and deletes the old object. Setting the object already in place must do
// nothing, or the slot would be left pointing at a deleted one. An object may sit in one slot at a
// time: shared between two, it would be deleted twice.
template <class T>
void MainInterface::replace(T*& slot, T* d)
{
  if (d == slot)
    return;
  delete slot;
  slot = d;
}

// This dataset feeds the iso-lines as well as the smoke. Its kind selects the smoke drawing at the
// next visualize, while the grid keeps the old values until updateGrids.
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

void MainInterface::setSmokeColorMap(ColorMap* m)
{
  replace(_pSmokeColorMap, m);
}
void MainInterface::setGlyphColorMap(ColorMap* m)
{
  replace(_pGlyphColorMap, m);
}
void MainInterface::setIsolinesColorMap(ColorMap* m)
{
  replace(_pIsolinesColorMap, m);
}
void MainInterface::setHeightColorMap(ColorMap* m)
{
  replace(_pHeightColorMap, m);
}

void MainInterface::rerange(ScalarNormalizer& normalizer, const ScalarGrid& grid)
{
  // A fixed range stays as it was set, so colours remain comparable from one time step to the
  // next.
  if (normalizer._fixed)
    return;
  normalizer._min = grid._min;
  normalizer._max = grid._max;
}

void MainInterface::updateGrids()
{
  Simulation& sim = *_pSimulation;
  // One lock around all evaluations makes the grids show the same display copy. RunControl calls
  // this with the lock already held, so it has to be a lock that the same thread can take again.
  sim.lock();
  if (_drawGranulomaBorder)
    _scalarGranulomaGrid.evaluate(&sim, _pScalarGranulomaDataset, _quality);
  // Either layer needs this grid. The grids of layers that are switched off are not touched and
  // keep their last values, which serializeGrids still writes.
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
  rerange(_smokeNormalizer, _scalarSmokeGrid);
  rerange(_isolinesNormalizer, _scalarSmokeGrid);
  rerange(_glyphNormalizer, _scalarGlyphGrid);
  rerange(_heightNormalizer, _scalarHeightGrid);
  rerange(_heightColorNormalizer, _scalarHeightColorGrid);
  sim.unlock();
}

void MainInterface::visualize()
{
  const Simulation* sim = _pSimulation;
  if (_drawGlyphs)
    _glyphVisualization.visualize(_blend, sim, _pGlyphColorMap, _quality);
  if (_drawIsolines)
    _isolinesVisualization.visualize(_blend, sim, _pIsolinesColorMap, _quality);
  if (_drawGranulomaBorder)
    _granulomaVisualization.visualize(_blend, sim, _pGranulomaColorMap, _quality);
  // The agents are drawn from the display copy itself and not from a grid, so the lock is held
  // while they are drawn.
  const auto drawAgents = [&]()
  {
    DisplayLock lock(*sim);
    _pAgentsVisualization->visualize(_blend, sim, nullptr, _quality);
  };
  // With agentsOverSurfaces() true and smoke on, the agents come after the smoke. With neither
  // smoke nor height plot there is no surface to lie over, and they are drawn before the backdrop
  // in both cases.
  const bool agentsLast = agentsOverSurfaces() && (_drawSmoke || _drawHeightPlot);
  if (_drawAgents && !agentsLast)
    drawAgents();
  // Smoke wins over the height plot: with both enabled the height plot is not drawn, though
  // updateGrids still evaluates its grids.
  if (_drawSmoke)
  {
    // A dataset kind above 0 is drawn as hot spots, from the same grid, normaliser and colour map
    // as the smoke. Both drawings get a null simulation, so they take no lock here.
    if (_pScalarSmokeDataset->_kind > 0)
      _petHotVisualization.visualize(_blend, nullptr, _pSmokeColorMap, _quality);
    else
      _smokeVisualization.visualize(_blend, nullptr, _pSmokeColorMap, _quality);
  }
  else if (_drawHeightPlot)
  {
    DisplayLock lock(*sim);
    _heightPlotVisualization.visualize(_blend, sim, _pHeightColorMap, _quality);
  }
  else
    _invisibleQuadVisualisation.visualize(_blend, nullptr, nullptr, _quality);
  if (_drawAgents && agentsLast)
    drawAgents();
}

const DisplayCopy& MainInterface::getDisplayCopy() const
{
  return *_pSimulation;
}

QString MainInterface::getTimeStr(int timeStep, int elapsedMs) const
{
  return Simulation::getTimeStr(timeStep, elapsedMs);
}

// Writes the grids as they were last evaluated, without evaluating them again or taking the lock.
// The headings and their order are the file's format.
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
