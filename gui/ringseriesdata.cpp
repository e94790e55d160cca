#include "gui/ringseriesdata.h"

#include "gui/graphcontroller.h"

#include <algorithm>

RingSeriesData::RingSeriesData(const GraphController& controller, std::size_t series)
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
  // The slots in use are the first count ones (the ring is full or has not
  // wrapped yet), so the bounds need no ring order.
  const double* days = _controller.getDays();
  const double* values = _controller.getSeries(_series);
  const auto dayRange = std::minmax_element(days, days + count);
  const auto valueRange = std::minmax_element(values, values + count);
  d_boundingRect.setCoords(*dayRange.first, *valueRange.first, *dayRange.second, *valueRange.second);
  return d_boundingRect;
}
