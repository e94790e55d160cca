#ifndef YB_GUI_COMMON_RINGSERIESDATA_H
#define YB_GUI_COMMON_RINGSERIESDATA_H

#include <qwt_series_data.h>

#include <cstddef>
#include <cstdint>

class GraphStore;

// One series of the time-series store as a curve's samples, read in place
// from the store's ring: sample k is (day, value) of the store's logical
// sample k. The bounding rectangle is computed once per update of the store.
class RingSeriesData : public QwtSeriesData<QPointF>
{
public:
  RingSeriesData(const GraphStore& controller, std::size_t series);

  size_t size() const override;
  QPointF sample(size_t k) const override;
  QRectF boundingRect() const override;

private:
  const GraphStore& _controller;
  std::size_t _series;
  mutable std::uint64_t _boundsOfUpdate;
};

#endif
