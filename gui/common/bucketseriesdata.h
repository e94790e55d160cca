#ifndef YB_GUI_COMMON_BUCKETSERIESDATA_H
#define YB_GUI_COMMON_BUCKETSERIESDATA_H

#include <qwt_series_data.h>

#include <cstddef>
#include <vector>

// One histogram's buckets as a curve's samples, read in place from the
// window's position and count arrays of one property (the arrays may be
// refilled or resized between paints; nothing is cached).
class BucketSeriesData : public QwtSeriesData<QPointF>
{
public:
  BucketSeriesData(const std::vector<std::vector<double>>& positions, const std::vector<std::vector<double>>& counts,
                   std::size_t property);

  size_t size() const override;
  QPointF sample(size_t j) const override;
  QRectF boundingRect() const override;

private:
  const std::vector<std::vector<double>>& _positions;
  const std::vector<std::vector<double>>& _counts;
  std::size_t _property;
};

#endif
