#ifndef YB_APP_MAININTERFACE_H
#define YB_APP_MAININTERFACE_H

#include "model/core/pos2d.h"
#include "vis/agentsvisualization.h"
#include "vis/scalargrid.h"
#include "vis/scalarnormalizer.h"
#include "vis/vectorgrid.h"

#include <memory>
#include <ostream>

class ScalarDataset;
class Simulation;

// How the windows reach the model: it owns the simulation thread (with the
// model and display copies) and turns the display copy into the grids that
// the views draw and the grid dumps write. GUI thread only.
class MainInterface
{
public:
  // The switches in the model's own order; the thread takes them in the
  // command line's order and builds both copies with them.
  MainInterface(const Pos2D& dim, unsigned int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool fba,
                bool interpolateLookup, bool immunoMod, int growthRateSamples, int biomassSamples, int reserveSamples);
  virtual ~MainInterface();
  MainInterface(const MainInterface&) = delete;
  MainInterface& operator=(const MainInterface&) = delete;

  Simulation& getSimulation() { return *_pSimulation; }
  const Simulation& getSimulation() const { return *_pSimulation; }

  // Evaluates the grids of the enabled layers from the display copy (under
  // Simulation::lock()), then re-ranges the normalisers that are not fixed.
  void updateGrids();
  // The five dump sections: smoke, glyph, vector glyph, height, height colour.
  void serializeGrids(std::ostream& out) const;
  virtual void setQuality(int) {}

  // Replace a view's dataset; the one replaced is deleted.
  void setScalarSmokeDataset(ScalarDataset* d);
  void setScalarGlyphDataset(ScalarDataset* d);
  void setScalarGlyphDatasetForVectorGlyphGrid(ScalarDataset* d);
  void setScalarHeightDataset(ScalarDataset* d);
  void setScalarHeightColorDataset(ScalarDataset* d);
  void setScalarGranulomaDataset(ScalarDataset* d);

  // The agent layer, for the agent panel; never null.
  AgentsVisualization* getAgentsVisualization() const { return _pAgentsVisualization.get(); }

  int getElapsedTime() const { return _elapsedTime; }
  void addElapsedTime(int ms) { _elapsedTime += ms; }

  ScalarNormalizer _smokeNormalizer;
  ScalarNormalizer _glyphNormalizer;
  ScalarNormalizer _isolinesNormalizer;
  ScalarNormalizer _heightNormalizer;
  ScalarNormalizer _heightColorNormalizer;
  ScalarNormalizer _granulomaNormalizer;

  ScalarGrid _scalarSmokeGrid;
  ScalarGrid _scalarGlyphGrid;
  VectorGrid _vectorGlyphGrid;
  ScalarGrid _scalarHeightGrid;
  ScalarGrid _scalarHeightColorGrid;
  ScalarGrid _scalarGranulomaGrid;

  bool _drawAgents;
  bool _drawSmoke;
  bool _drawGlyphs;
  bool _drawIsolines;
  bool _drawHeightPlot;
  bool _drawGranulomaBorder;
  bool _blend;

private:
  static void replace(ScalarDataset*& slot, ScalarDataset* d);
  static void rerange(ScalarNormalizer& normalizer, const ScalarGrid& grid);

  Simulation* _pSimulation;
  ScalarDataset* _pScalarSmokeDataset;
  ScalarDataset* _pScalarGlyphDataset;
  ScalarDataset* _pScalarGlyphDatasetForVectorGlyphGrid;
  ScalarDataset* _pScalarHeightDataset;
  ScalarDataset* _pScalarHeightColorDataset;
  ScalarDataset* _pScalarGranulomaDataset;
  int _elapsedTime;
  int _quality;
  std::unique_ptr<AgentsVisualization> _pAgentsVisualization;
};

#endif
