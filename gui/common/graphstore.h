#ifndef YB_GUI_COMMON_GRAPHSTORE_H
#define YB_GUI_COMMON_GRAPHSTORE_H

#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GraphViewer;
class QWidget;

// The time-series store: the recent history of a number of named series
// over one time axis in days. It keeps at most capacity samples per series;
// once full, each new sample drops the oldest. What the series are and how a
// sample is taken is the deriving store's (gui/graphcontroller.h, one series
// per number of the statistics record); this part never sees the record, so
// the viewers that draw it stay edition-neutral.
//
// The samples live in a ring allocated once, at construction: one block of
// (series + 1) x capacity doubles, series-major (series s at
// getSeries(s)[0 .. capacity)), the time axis last. Logical sample k (0 the
// oldest, count - 1 the newest) is at slot (head + k) mod capacity in every
// series and in the time axis. An update writes one slot and moves nothing;
// so does dropping the newest samples.
//
// The store opens graph viewers on itself, redraws them after every update
// and deletes them once they are closed; the viewers it still has open when
// it goes are deleted with it, since their curves read its ring.
class GraphStore : public QObject
{
  Q_OBJECT

public:
  // Deletes the open viewers at once.
  ~GraphStore() override;

  // Forgets the newest samples from day step / 144.0 on, back to the first
  // one earlier than that (a run taken back to a saved state goes on from
  // there), then emits updated() when it forgot any.
  void dropFrom(double step);

  std::uint64_t getCapacity() const { return _capacity; }
  // Samples held, at most the capacity.
  std::size_t getCount() const { return _count; }
  // Slot of logical sample 0.
  std::size_t getHead() const { return _head; }
  // Number of updates so far; a reader caching anything of the samples
  // compares it.
  std::uint64_t getUpdateCount() const { return _updateCount; }
  std::size_t getSeriesCount() const { return _names.size(); }
  const std::vector<QString>& getNames() const { return _names; }
  // The ring slots (capacity of them) of the time axis and of series i.
  const double* getDays() const { return _days; }
  const double* getSeries(std::size_t i) const { return _block.get() + i * _capacity; }

  // Logical sample k (0 the oldest) of the time axis and of series i.
  double getDay(std::size_t k) const { return _days[slot(k)]; }
  double getSample(std::size_t i, std::size_t k) const { return getSeries(i)[slot(k)]; }

  // The viewers opened and not yet closed, oldest first.
  const QList<GraphViewer*>& getViewers() const { return _viewers; }

signals:
  void updated();

public slots:
  // Opens and shows one more viewer, redrawn after each update; drawn at
  // once when the store already holds samples.
  void showNewTimeGraph();
  // Forgets the viewer w and deletes it later; a widget that is not an open
  // viewer of this store is left alone.
  void closeGraph(QWidget* w);

protected:
  // An empty store with no series and no ring yet: the deriving store's
  // constructor names the series, then allocates the ring, and refuses a
  // capacity of 0.
  explicit GraphStore(unsigned long capacity);

  std::size_t slot(std::size_t k) const { return (_head + k) % _capacity; }

  std::uint64_t _capacity;
  std::size_t _count;
  std::size_t _head;
  std::uint64_t _updateCount;
  std::vector<QString> _names;
  std::unique_ptr<double[]> _block;
  double* _days;

private:
  QList<GraphViewer*> _viewers;
};

#endif
