/*
 * Presents one series of a ring store to Qwt without copying samples. Each call asks the store for
 * its present head, count and arrays, so a curve follows the store by itself. The bounding
 * rectangle is cached and is recomputed when the store's update count differs from the remembered
 * one, so samples must not change without that count changing.
 */
#include "gui/common/ringseriesdata.h"

#include "gui/common/graphstore.h"

#include <algorithm>

RingSeriesData::RingSeriesData(const GraphStore& controller, std::size_t series)
  : _controller(controller),
    _series(series),
    _boundsOfUpdate(~std::uint64_t(0))
{
}

size_t RingSeriesData::size() const
{
  return _controller.getCount();
}

QPointF RingSeriesData::sample(size_t k) const
{
  // With capacity 5 and head 3, sample 0 is slot 3 and sample 4 is slot (3 + 4) % 5 = 2.
  const std::size_t slot = (_controller.getHead() + k) % _controller.getCapacity();
  return QPointF(_controller.getDays()[slot], _controller.getSeries(_series)[slot]);
}

QRectF RingSeriesData::boundingRect() const
{
  if (_boundsOfUpdate == _controller.getUpdateCount())
    return d_boundingRect;
  _boundsOfUpdate = _controller.getUpdateCount();
  const std::size_t count = _controller.getCount();
  if (count == 0)
  {
    d_boundingRect = QRectF(1.0, 1.0, -2.0, -2.0);  // Qwt's invalid rectangle
    return d_boundingRect;
  }
  // The slots in use run from the head, wrapping at most once.
  const std::size_t capacity = _controller.getCapacity();
  const std::size_t head = _controller.getHead();
  // With capacity 5, head 3 and count 4, first is 2: the ranges are slots 3 to 4 and slots 0 to 1.
  const std::size_t first = std::min<std::size_t>(count, capacity - head);
  const double* days = _controller.getDays();
  const double* values = _controller.getSeries(_series);
  double minDay = days[head];
  double maxDay = minDay;
  double minValue = values[head];
  double maxValue = minValue;
  const auto extend = [&](std::size_t from, std::size_t to)
  {
    // On an empty range minmax_element returns the end pointer, which must not be read.
    if (from == to)
      return;
    const auto dayRange = std::minmax_element(days + from, days + to);
    const auto valueRange = std::minmax_element(values + from, values + to);
    minDay = std::min(minDay, *dayRange.first);
    maxDay = std::max(maxDay, *dayRange.second);
    minValue = std::min(minValue, *valueRange.first);
    maxValue = std::max(maxValue, *valueRange.second);
  };
  extend(head, head + first);
  extend(0, count - first);
  d_boundingRect.setCoords(minDay, minValue, maxDay, maxValue);
  return d_boundingRect;
}
