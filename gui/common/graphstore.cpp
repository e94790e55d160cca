/*
 * Keeps the list of open viewers in step with the store: each is wired to updated() and closed()
 * when opened, and dropFrom() shortens the history by lowering the count alone.
 */
#include "gui/common/graphstore.h"

#include "gui/common/graphviewer.h"

GraphStore::GraphStore(unsigned long capacity)
  : _capacity(capacity),
    _count(0),
    _head(0),
    _updateCount(0),
    _days(nullptr)
{
}

GraphStore::~GraphStore()
{
  // Not later: their curves read this store's ring.
  const QList<GraphViewer*> viewers = _viewers;
  // Emptied before the deletion, so a closeGraph() call made during it finds no match.
  _viewers.clear();
  qDeleteAll(viewers);
}

void GraphStore::showNewTimeGraph()
{
  auto* viewer = new GraphViewer(*this);
  connect(this, &GraphStore::updated, viewer, &GraphViewer::updatePlot);
  connect(viewer, &GraphViewer::closed, this, &GraphStore::closeGraph);
  if (_count > 0)
    viewer->updatePlot();
  viewer->show();
  _viewers.append(viewer);
}

void GraphStore::closeGraph(QWidget* w)
{
  for (int i = 0; i < _viewers.size(); ++i)
  {
    if (_viewers[i] == w)
    {
      _viewers.removeAt(i);
      // Not deleted at once: the call comes from inside the viewer's own closeEvent().
      w->deleteLater();
      return;
    }
  }
}

void GraphStore::dropFrom(double step)
{
  const double day = step / 144.0;
  const std::size_t count = _count;
  // For step 288 the day is 2.0: of samples at 1.5, 2.0 and 2.5 only the first stays. The head
  // keeps its slot, since only the newest end shrinks.
  while (_count > 0 && getDay(_count - 1) >= day)
    --_count;
  if (_count == count)
    return;
  ++_updateCount;
  emit updated();
}
