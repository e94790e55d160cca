/*
 * Shows a statistics record as tree rows by walking it with two visitors, one that creates the
 * rows and one that later rewrites their value texts. Inside a group the second finds rows by
 * counting, so both walks must meet the fields in the same order. Each visitor lives for one walk,
 * and its current group links a group call with the field calls after it.
 */
#include "gui/statwidget.h"

#include "gui/statwidgetvisitors.h"
#include "model/engine/stats.h"

#include <QAbstractItemModel>
#include <QTreeWidgetItem>

StatWidget::StatWidget(const Stats& stats, QWidget* parent) : QWidget(parent)
{
  // Must come first, since the visitor adds its rows to the tree created here.
  _ui.setupUi(this);
  StatWidgetNameVisitor names(*this);
  stats.visit(names);
  update();
}

StatWidget::~StatWidget() = default;

void StatWidget::updateLabels(const Stats& stats)
{
  // One repaint for the whole refresh instead of one model signal (and
  // viewport update) per changed text.
  QAbstractItemModel* model = _ui.treeWidget->model();
  const bool wasBlocked = model->blockSignals(true);
  StatWidgetUpdateVisitor values(*this);
  stats.visit(values);
  // Puts back the state found, so a model that was already blocked on entry stays blocked.
  model->blockSignals(wasBlocked);
  _ui.treeWidget->viewport()->update();
}

void StatWidgetNameVisitor::visit(const char* name, const Stats::group_type&, const char* description)
{
  auto* row = new QTreeWidgetItem;
  row->setText(0, QString::fromLatin1(name));
  row->setText(1, QString::fromLatin1(description));
  _widget._ui.treeWidget->addTopLevelItem(row);
  _group = row;
}

void StatWidgetNameVisitor::visit(const char* name, const int& value, const char* description)
{
  addField(name, toString(value), description);
}

void StatWidgetNameVisitor::visit(const char* name, const double& value, const char* description)
{
  addField(name, toString(value), description);
}

void StatWidgetNameVisitor::visit(const char* name, const char* const& text, const char* description)
{
  addField(name, toString(text), description);
}

void StatWidgetNameVisitor::addField(const char* name, const QString& value, const char* description,
                                     const QString& indexNames)
{
  auto* row = new QTreeWidgetItem;
  row->setText(0, QString::fromLatin1(name));
  row->setText(1, value);
  if (description[0] != '\0')
    row->setToolTip(0, QString::fromLatin1(description));
  if (!indexNames.isEmpty())
    row->setToolTip(1, indexNames);
  // The row has no parent until now; adding it hands ownership to the group row or the tree.
  if (_group != nullptr)
    _group->addChild(row);
  else
    _widget._ui.treeWidget->addTopLevelItem(row);
}

void StatWidgetUpdateVisitor::visit(const char* name, const Stats::group_type&, const char*)
{
  QTreeWidget& tree = *_widget._ui.treeWidget;
  const QLatin1String wanted(name);
  _group = nullptr;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
  {
    QTreeWidgetItem* row = tree.topLevelItem(i);
    if (row->text(0) == wanted)
      _group = row;
  }
  // Tells a group that was not found from the start of the walk, when _group is null too but
  // top-level rows are still sought by name.
  _unknownGroup = _group == nullptr;
  _childIndex = 0;
}

QTreeWidgetItem* StatWidgetUpdateVisitor::nextRow(const char* name)
{
  // The name is not compared here. child gives null past the last row, and the index advances even
  // then.
  if (_group != nullptr)
    return _group->child(_childIndex++);
  if (_unknownGroup)
    return nullptr;
  QTreeWidget& tree = *_widget._ui.treeWidget;
  const QLatin1String wanted(name);
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
  {
    QTreeWidgetItem* row = tree.topLevelItem(i);
    if (row->text(0) == wanted)
      return row;
  }
  return nullptr;
}

void StatWidgetUpdateVisitor::setValue(const char* name, const QString& text)
{
  if (QTreeWidgetItem* row = nextRow(name))
    row->setText(1, text);
}
