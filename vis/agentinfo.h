#ifndef YB_VIS_AGENTINFO_H
#define YB_VIS_AGENTINFO_H

#include "model/core/pos2d.h"

#include <QString>

#include <cstdint>

class Agent;
class QTreeWidget;
class QTreeWidgetItem;
class YbGrid;

// The rows of the "Agent Information" tree: column 0 the property name,
// column 1 the value as a typed value of the display role (int, 16-bit
// integer, unsigned 64-bit integer, double, bool or text), column 2 the
// description. Everything is read from the display copy under its lock.

// A new row, not yet attached. A Pos2D row is named "pos" and shows the
// position's text form, as in (12, 40).
QTreeWidgetItem* make_item(const char* name, int value, const char* description);
QTreeWidgetItem* make_item(const char* name, double value, const char* description);
QTreeWidgetItem* make_item(const char* name, const Pos2D& value, const char* description = "");
QTreeWidgetItem* make_item(const char* name, const QString& value, const char* description);

// The compartment rows under the "Grid Properties" section.
struct GridVisitor
{
  QTreeWidgetItem* parent;
  Pos2D pos;
  bool interpolate;  // the display copy's interpolated-lookup switch
};

// The grid walk: the 29 named grids from "nKillings" to "collagen", the
// extracellular bacteria (live, dead, growth rate), the nutrients and one
// row per drug record.
void visitGrid(const YbGrid& grid, GridVisitor& visitor);

// Adds one top-level section per agent to the tree: a header with the
// agent's kind and state and its id, checked when the id is the tracked
// one, then its property rows.
struct AgentInfoVisitor
{
  QTreeWidget* tree;
  QTreeWidgetItem* section;
  std::int64_t trackedId;  // -1: none

  // A null agent adds nothing.
  void visit(const Agent* agent);
  // A row under the current section.
  void visit(const char* name, int value, const char* description);
  void visit(const char* name, double value, const char* description);
  void visit(const char* name, bool value, const char* description);
  void visit(const char* name, std::uint64_t value, const char* description);
  void visit(const char* name, const Pos2D& value, const char* description);
};

// The text of the "source" row: the kinds whose recruitment threshold the
// compartment reaches now ("Mac, Tcyt"), or "(none)".
QString sourceReachText(const YbGrid& grid, const Pos2D& p);

#endif
