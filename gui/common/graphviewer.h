#ifndef YB_GUI_COMMON_GRAPHVIEWER_H
#define YB_GUI_COMMON_GRAPHVIEWER_H

#include <QMainWindow>
#include <QString>

#include <vector>

class GraphStore;
class QwtPlot;
class QwtPlotCurve;
class QwtPlotItem;
class Ui_GraphViewer;

// A plot window of the time-series store: one curve per series against the
// time in days, all hidden at first; checking a legend entry shows its curve
// (and lets it take part in the y autoscale), unchecking hides it. The
// curves read the store's ring in place; the store outlives the viewer.
class GraphViewer : public QMainWindow
{
  Q_OBJECT

public:
  explicit GraphViewer(GraphStore& controller, QWidget* parent = nullptr);
  ~GraphViewer() override;

  // Renders the plot (no title, no legend) into a 640 x 480 picture and
  // writes it, its format from the name's suffix (".png" added to a name
  // without one, gui/plotpicture.h); a failure is shown in a box.
  void savePicture(const QString& fileName);

  const std::vector<QwtPlotCurve*>& getCurves() const { return _curves; }
  QwtPlot* getPlot() const;

signals:
  void closed(QWidget* viewer);

public slots:
  // Rescales the x axis to the store's time axis and asks for a repaint.
  void updatePlot();
  void showCurve(QwtPlotItem* item, bool on);

private slots:
  void on_actionSave_triggered();
  void on_actionShow_Legend_toggled(bool);
  void legendChecked(const QVariant& itemInfo, bool on, int index);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void setCurveShown(QwtPlotItem* item, bool on);

  Ui_GraphViewer* _ui;
  std::vector<QwtPlotCurve*> _curves;
  GraphStore& _controller;
};

#endif
