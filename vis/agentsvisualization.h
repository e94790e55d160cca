#ifndef YB_VIS_AGENTSVISUALIZATION_H
#define YB_VIS_AGENTSVISUALIZATION_H

#include "vis/agentsvisualizationbase.h"

// The agent layer of the grid view: the settings and colour table of its
// base plus what the layer itself adds (grid lines, caseation, sources,
// square glyphs, the selected compartment). MainInterface owns the one
// layer; the agent panel writes these members between paints.
class AgentsVisualization : public AgentsVisualizationBase
{
public:
  AgentsVisualization(const Pos2D& dims, unsigned int agentSlots);

  // Draws a new placement jitter for every compartment and agent slot; the
  // layer keeps no jitter until it draws agents, so there is nothing to
  // renew yet.
  void reStratify() {}

  bool _drawGrid;
  bool _drawCaseation;
  bool _drawSources;
  bool _squareAgents;
  float _gridHeight;
  bool _drawMacSources;
  bool _drawTgamSources;
  bool _drawTcytSources;
  bool _drawTregSources;
  int _selectedRow;
  int _selectedCol;
  unsigned int _agentSlots;
};

#endif
