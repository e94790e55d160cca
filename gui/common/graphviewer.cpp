/*
 * Draws the store's series as curves over a time axis in days, with a legend whose entries switch
 * them on and off. The constructor makes one hidden curve for each series named at that moment;
 * the curves read the store through RingSeriesData, so the store must outlive the window. Store
 * updates arrive at updatePlot(), which fits the time axis and replots, while legend clicks go
 * through legendChecked() and showCurve() to setCurveShown(). Closing only emits closed() and
 * leaves the deletion to the store.
 */
#include "gui/common/graphviewer.h"

#include "gui/common/graphstore.h"
#include "gui/common/plotpicture.h"
#include "gui/common/ringseriesdata.h"
#include "ui_graphviewer.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <QCloseEvent>
#include <QPen>

namespace
{
const Qt::GlobalColor VALID_COLORS[] = {Qt::black,     Qt::red,     Qt::darkRed,     Qt::green,
                                        Qt::darkGreen, Qt::blue,    Qt::darkBlue,    Qt::cyan,
                                        Qt::darkCyan,  Qt::magenta, Qt::darkMagenta, Qt::darkYellow};
const std::size_t COLOR_COUNT = sizeof(VALID_COLORS) / sizeof(VALID_COLORS[0]);
}  // namespace

GraphViewer::GraphViewer(GraphStore& controller, QWidget* parent)
  : QMainWindow(parent),
    _ui(new Ui_GraphViewer),
    _controller(controller)
{
  _ui->setupUi(this);
  QwtPlot* plot = _ui->centralwidget;
  // Redraws under the display lock only ask for a paint.
  if (auto* canvas = qobject_cast<QwtPlotCanvas*>(plot->canvas()))
    canvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, false);

  auto* legend = new QwtLegend;
  legend->setDefaultItemMode(QwtLegendData::Checkable);
  legend->setMaxColumns(1);
  plot->insertLegend(legend, QwtPlot::RightLegend, -1.0);
  // The legend of every series would make the window's least size wider
  // than its 640 x 480; the legend scrolls instead.
  plot->setMinimumSize(320, 240);
  plot->setAxisTitle(QwtPlot::xBottom, tr("Time, t, in days"));

  const std::vector<QString>& names = _controller.getNames();
  _curves.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    auto* curve = new QwtPlotCurve(names[i]);
    curve->setData(new RingSeriesData(_controller, i));
    // Colours repeat after twelve series: series 12 takes 12 % 12 = 0, black, like series 0.
    curve->setPen(QPen(VALID_COLORS[i % COLOR_COUNT]));
    curve->attach(plot);
    _curves.push_back(curve);
    // Must follow attach(), which creates the legend entry that setCurveShown() looks up and
    // unchecks.
    setCurveShown(curve, false);
  }
  connect(legend, &QwtLegend::checked, this, &GraphViewer::legendChecked);
}

GraphViewer::~GraphViewer()
{
  // Deleting a curve detaches it from the plot, so the plot, destroyed later with the window's
  // children, does not delete it again.
  for (QwtPlotCurve* curve : _curves)
    delete curve;
  delete _ui;
}

QwtPlot* GraphViewer::getPlot() const
{
  return _ui->centralwidget;
}

// With an empty store the time axis keeps its last range, but the replot still clears curves whose
// samples were dropped.
void GraphViewer::updatePlot()
{
  const std::size_t count = _controller.getCount();
  if (count > 0)
  {
    const double first = _controller.getDay(0);
    const double last = _controller.getDay(count - 1);
    // The scale engine divides no empty interval: one day is given as is.
    if (first == last)
      _ui->centralwidget->setAxisScaleDiv(QwtPlot::xBottom, QwtScaleDiv(first, last));
    else
      _ui->centralwidget->setAxisScale(QwtPlot::xBottom, first, last, 0.0);
  }
  _ui->centralwidget->replot();
}

void GraphViewer::legendChecked(const QVariant& itemInfo, bool on, int)
{
  if (QwtPlotItem* item = _ui->centralwidget->infoToItem(itemInfo))
    showCurve(item, on);
}

void GraphViewer::showCurve(QwtPlotItem* item, bool on)
{
  setCurveShown(item, on);
  _ui->centralwidget->replot();
}

void GraphViewer::setCurveShown(QwtPlotItem* item, bool on)
{
  item->setVisible(on);
  // A hidden curve is left out of autoscaling, so a series with large values does not flatten the
  // shown ones.
  item->setItemAttribute(QwtPlotItem::AutoScale, on);
  auto* legend = qobject_cast<QwtLegend*>(_ui->centralwidget->legend());
  if (legend == nullptr)
    return;
  if (auto* label = qobject_cast<QwtLegendLabel*>(legend->legendWidget(_ui->centralwidget->itemToInfo(item))))
  {
    label->setItemMode(QwtLegendData::Checkable);
    label->setChecked(on);
  }
}

void GraphViewer::on_actionSave_triggered()
{
  const QString fileName = askPictureFileName(this, tr("Save As"), tr("Images (*.png, *.xpm, *.jpg)"));
  if (!fileName.isEmpty())  // empty when cancelled
    savePicture(fileName);
}

void GraphViewer::savePicture(const QString& fileName)
{
  savePlotPicture(*_ui->centralwidget, QSize(640, 480), fileName);
}

void GraphViewer::on_actionShow_Legend_toggled(bool) {}

void GraphViewer::closeEvent(QCloseEvent* event)
{
  // The store answers with deleteLater(), so this object is still alive for the base class call.
  emit closed(this);
  QMainWindow::closeEvent(event);
}
