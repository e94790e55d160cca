#include "vis/agentsvisualization.h"

AgentsVisualization::AgentsVisualization(const Pos2D& dims, unsigned int agentSlots)
  : AgentsVisualizationBase(dims),
    _drawGrid(true),
    _drawCaseation(true),
    _drawSources(true),
    _squareAgents(true),
    _gridHeight(0.0f),
    _drawMacSources(false),
    _drawTgamSources(false),
    _drawTcytSources(false),
    _drawTregSources(false),
    _selectedRow(-1),
    _selectedCol(-1),
    _agentSlots(agentSlots)
{
}
