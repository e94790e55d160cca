/*
 * Hands Qwt one property's buckets as points (position, count), looked up anew on each call, so
 * both arrays must outlive this object.
 */
#include "gui/common/bucketseriesdata.h"

#include <qwt_series_data.h>

BucketSeriesData::BucketSeriesData(const std::vector<std::vector<double>>& positions,
                                   const std::vector<std::vector<double>>& counts, std::size_t property)
  : _positions(positions),
    _counts(counts),
    _property(property)
{
}

size_t BucketSeriesData::size() const
{
  // The positions alone set the length, so the property's counts must be at least as many.
  return _positions[_property].size();
}

QPointF BucketSeriesData::sample(size_t j) const
{
  return QPointF(_positions[_property][j], _counts[_property][j]);
}

QRectF BucketSeriesData::boundingRect() const
{
  d_boundingRect = qwtBoundingRect(*this);
  return d_boundingRect;
}
