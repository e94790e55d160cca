#ifndef YB_GUI_GRAPHCONTROLLER_H
#define YB_GUI_GRAPHCONTROLLER_H

#include "gui/common/graphstore.h"

class Stats;

// The time-series store of the statistics record (gui/common/graphstore.h):
// one series per scalar, array element and text field of the record's walk
// (the k-th series is the walk's k-th item), one sample per update.
class GraphController : public GraphStore
{
  Q_OBJECT

public:
  // Makes one series per item of the walk of stats (its values are not
  // read). Throws std::invalid_argument for a capacity of 0.
  GraphController(const Stats& stats, unsigned long capacity);

  // Stores the values of stats as the newest sample, at day step / 144.0
  // (samples keep the order of the calls, whatever their days), then emits
  // updated(). A text field's series gets 0.0; items past the last series are
  // dropped. stats must be walked as the construction's record was.
  void update(const Stats& stats, double step);

private:
  friend class StatCounterVisitor;
};

#endif
