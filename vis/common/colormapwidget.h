#ifndef YB_VIS_COMMON_COLORMAPWIDGET_H
#define YB_VIS_COMMON_COLORMAPWIDGET_H

#include <QWidget>

class ColorMap;

// The colour bar under the view: one column per bin of the map, always
// opaque; black without a map. The map is not owned: its owner replaces the
// pointer in the step in which it deletes the old map, then repaints.
class ColorMapWidget : public QWidget
{
  Q_OBJECT

public:
  explicit ColorMapWidget(QWidget* parent = nullptr);

  ColorMap* _pColorMap;

protected:
  void paintEvent(QPaintEvent* event) override;
};

#endif
