#ifndef YB_APP_RUN_MAININTERFACE_H
#define YB_APP_RUN_MAININTERFACE_H

#include "model/core/edition.h"
#include "model/core/pos2d.h"
#include "vis/agentsvisualization.h"
#include "vis/common/scalargrid.h"
#include "vis/glscene.h"
#include "vis/common/glyphvisualization.h"
#include "vis/common/heightplotvisualization.h"
#include "vis/common/invisiblequadvisualisation.h"
#include "vis/common/isolinesvisualization.h"
#include "vis/common/pethotvisualization.h"
#include "vis/common/scalarnormalizer.h"
#include "vis/common/smokevisualization.h"
#include "vis/common/vectorgrid.h"

#include <memory>
#include <ostream>

class ColorMap;
class ScalarDataset;
class Simulation;
struct StatsSampleCounts;

// How the windows reach the model: it owns the simulation thread (with the
// model and display copies) and turns the display copy into the grids that
// the views draw and the grid dumps write. GUI thread only.
class MainInterface : public GLScene
{
public:
  // The switches in the model's own order; the thread takes them in the
  // command line's order and builds both copies with them.
  MainInterface(const Pos2D& dim, unsigned int maxAgents, bool randomizeGrowthRate, bool mtbAsAgents, bool fba,
                bool interpolateLookup, bool immunoMod, const StatsSampleCounts& samples);
  ~MainInterface() override;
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
  // Draws the enabled layers in their order: glyphs, iso-lines, granuloma
  // border, agents, then one of smoke (or hot spots), height plot or the
  // depth-only backdrop.
  void visualize() override;
  const DisplayCopy& getDisplayCopy() const override;
  QString getTimeStr(int timeStep, int elapsedMs) const override;

  // Replace a view's dataset; the one replaced is deleted.
  void setScalarSmokeDataset(ScalarDataset* d);
  void setScalarGlyphDataset(ScalarDataset* d);
  void setScalarGlyphDatasetForVectorGlyphGrid(ScalarDataset* d);
  void setScalarHeightDataset(ScalarDataset* d);
  void setScalarHeightColorDataset(ScalarDataset* d);
  void setScalarGranulomaDataset(ScalarDataset* d);

  // The colour maps of the smoke (and hot spots), glyph, iso-line and height
  // layers; each setter deletes the map it replaces. The border's map (opaque
  // red) is never replaced.
  ColorMap* getSmokeColorMap() const { return _pSmokeColorMap; }
  ColorMap* getGlyphColorMap() const { return _pGlyphColorMap; }
  ColorMap* getIsolinesColorMap() const { return _pIsolinesColorMap; }
  ColorMap* getHeightColorMap() const { return _pHeightColorMap; }
  ColorMap* getGranulomaColorMap() const { return _pGranulomaColorMap; }
  const ScalarDataset* getScalarGranulomaDataset() const { return _pScalarGranulomaDataset; }
  void setSmokeColorMap(ColorMap* m);
  void setGlyphColorMap(ColorMap* m);
  void setIsolinesColorMap(ColorMap* m);
  void setHeightColorMap(ColorMap* m);

  // The agent layer, for the agent panel; never null.
  AgentsVisualization* getAgentsVisualization() const { return _pAgentsVisualization.get(); }

  int getElapsedTime() const override { return _elapsedTime; }
  void addElapsedTime(int ms) { _elapsedTime += ms; }
  // The slice the main window shows.
  int getSlice() const override { return _slice; }
  void setSlice(int slice) { _slice = slice; }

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

  InvisibleQuadVisualisation _invisibleQuadVisualisation;
  SmokeVisualization _smokeVisualization;
  GlyphVisualization _glyphVisualization;
  IsolinesVisualization _isolinesVisualization;
  HeightPlotVisualization _heightPlotVisualization;
  IsolinesVisualization _granulomaVisualization;
  PetHotVisualization _petHotVisualization;

private:
  template <class T>
  static void replace(T*& slot, T* d);
  static void rerange(ScalarNormalizer& normalizer, const ScalarGrid& grid);
  // Whether the agents are drawn after the smoke or the height plot rather
  // than before (defined in each edition's wing): the legacy edition's
  // agents are translucent.
  static bool agentsOverSurfaces();

  Simulation* _pSimulation;
  ScalarDataset* _pScalarSmokeDataset;
  ScalarDataset* _pScalarGlyphDataset;
  ScalarDataset* _pScalarGlyphDatasetForVectorGlyphGrid;
  ScalarDataset* _pScalarHeightDataset;
  ScalarDataset* _pScalarHeightColorDataset;
  ScalarDataset* _pScalarGranulomaDataset;
  ColorMap* _pSmokeColorMap;
  ColorMap* _pGlyphColorMap;
  ColorMap* _pIsolinesColorMap;
  ColorMap* _pHeightColorMap;
  ColorMap* _pGranulomaColorMap;
  int _elapsedTime;
  int _quality;
  int _slice = 1;
  std::unique_ptr<AgentsVisualization> _pAgentsVisualization;
};

#endif
