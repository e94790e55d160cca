#ifndef YB_GUI_STATWIDGET_H
#define YB_GUI_STATWIDGET_H

#include "ui_statwidget.h"

#include <QWidget>

class Stats;

// The "Statistics" page: a two-level tree of every value of a statistics
// record, one top-level row per group and under it one row per field (name,
// value text, the description as tooltip; an array row also shows its
// element names as the value's tooltip). The rows are built once, from the
// record given at construction; updateLabels rewrites only the value column
// of the same rows, reaching each field's row by its position in the walk.
// Neither call locks anything: the caller holds the display lock.
class StatWidget : public QWidget
{
  Q_OBJECT

public:
  explicit StatWidget(const Stats& stats, QWidget* parent = nullptr);
  ~StatWidget() override;

  // Rewrites the value text of every field row from stats, which must have
  // the shape of the record the panel was built from; rows the walk does not
  // find are left as they are.
  void updateLabels(const Stats& stats);

private:
  friend class StatWidgetNameVisitor;
  friend class StatWidgetUpdateVisitor;

  Ui_StatWidgetClass _ui;
};

#endif
