#ifndef YB_GUI_STATWIDGETVISITORS_H
#define YB_GUI_STATWIDGETVISITORS_H

#include "gui/stattext.h"
#include "model/engine/stats.h"

#include <QString>

#include <array>
#include <cstddef>

class QTreeWidgetItem;
class StatWidget;

// Builds the statistics panel's rows from one walk of a record: a group
// call adds a top-level row and makes it current, a field call adds a row
// under the current group (top-level before any group).
class StatWidgetNameVisitor
{
public:
  explicit StatWidgetNameVisitor(StatWidget& widget) : _widget(widget), _group(nullptr) {}

  void visit(const char* name, const Stats::group_type&, const char* description);
  void visit(const char* name, const int& value, const char* description);
  void visit(const char* name, const double& value, const char* description);
  void visit(const char* name, const char* const& text, const char* description);
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& values, const char* description, Index)
  {
    addField(name, toString(values), description, indexNameList<Index>());
  }

private:
  void addField(const char* name, const QString& value, const char* description, const QString& indexNames = QString());

  StatWidget& _widget;
  QTreeWidgetItem* _group;
};

// Rewrites the value column from one walk of a record shaped like the one
// the rows were built from. A group call makes the top-level row of that name
// current (the last of equal names) and restarts the child index; each field
// writes the current group's child at the index and advances it. A group
// name no row carries makes no group current and its fields are skipped; a
// field without a row is skipped. Before any group, a field writes the
// top-level row of its name.
class StatWidgetUpdateVisitor
{
public:
  explicit StatWidgetUpdateVisitor(StatWidget& widget)
    : _widget(widget),
      _childIndex(0),
      _group(nullptr),
      _unknownGroup(false)
  {
  }

  void visit(const char* name, const Stats::group_type&, const char* description);
  void visit(const char* name, const int& value, const char*) { setValue(name, toString(value)); }
  void visit(const char* name, const double& value, const char*) { setValue(name, toString(value)); }
  void visit(const char* name, const char* const& text, const char*) { setValue(name, toString(text)); }
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& values, const char*, Index)
  {
    setValue(name, toString(values));
  }

private:
  void setValue(const char* name, const QString& text);
  QTreeWidgetItem* nextRow(const char* name);

  StatWidget& _widget;
  int _childIndex;
  QTreeWidgetItem* _group;
  bool _unknownGroup;
};

#endif
