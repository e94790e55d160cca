/*
 * Builds one histogram per double property of the agents in two passes over the display copy. The
 * first pass finds each property's range and adds a curve for a property not met before;
 * resetBuckets then lays out the buckets, and the second pass counts the values. The visitors
 * write directly into the window's per-property vectors, which run in parallel: one index, the
 * property's place in the agent walk, selects its curve, positions, counts and range. The order
 * range, buckets, counts is therefore fixed, and both passes must see the same agents and filters.
 */
#include "gui/agenthistogram.h"

#include "gui/agenthistogramvisitors.h"
#include "gui/common/bucketseriesdata.h"
#include "gui/common/plotpicture.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ybsimulation.h"
#include "ui_agenthistogram.h"
#include "vis/agentsvisualizationbase.h"
#include "vis/displaycopy.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QCloseEvent>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

// The header states the sizes as plain numbers, while _macFilter is indexed by Mac states and
// FILTER_ constants. Without this check a new state or filter could index past the table.
static_assert(AgentHistogram::MAC_STATES_COUNT == Mac::NSTATES && AgentHistogram::MAC_FILTERS_COUNT == FILTER_COUNT,
              "the filter table is the agent layer's");

namespace
{
// Start value of an empty range: the minimum begins at LARGEST and the maximum at -LARGEST, so the
// first ordinary value replaces both.
const double LARGEST = std::numeric_limits<double>::max();
}  // namespace

AgentHistogram::AgentHistogram(const DisplayCopy& sim, QWidget* parent)
  : QMainWindow(parent),
    _progressBar(nullptr),
    _nBuckets(10),
    _tgamFilter(true),
    _tcytFilter(true),
    _tregFilter(true),
    _sim(sim),
    _ui(new Ui_AgentHistogram)
{
  // Treats the two-dimensional table as one run of 9 x 5 = 45 flags; every macrophage filter
  // starts switched on.
  std::fill(&_macFilter[0][0], &_macFilter[0][0] + MAC_STATES_COUNT * MAC_FILTERS_COUNT, true);
  _ui->setupUi(this);

  auto* buckets = new QSpinBox;
  buckets->setSingleStep(5);
  buckets->setRange(1, MAX_BUCKETS);
  buckets->setSuffix(tr(" buckets"));
  // Set before the connect below, since the signal would start updatePlot while _progressBar is
  // still null.
  buckets->setValue(static_cast<int>(_nBuckets));
  connect(buckets, QOverload<int>::of(&QSpinBox::valueChanged), this, QOverload<int>::of(&AgentHistogram::updatePlot));
  _ui->toolBar->addWidget(buckets)->setVisible(true);

  _progressBar = new QProgressBar(this);
  _progressBar->setValue(100);
  _ui->toolBar->addWidget(_progressBar)->setVisible(true);

  // Has to be in place before the first property is added, because addProperty looks up the
  // curve's legend entry for the tooltip. Clickable items are what make the legend emit clicked.
  auto* legend = new QwtLegend;
  legend->setDefaultItemMode(QwtLegendData::Clickable);
  _ui->centralwidget->insertLegend(legend, QwtPlot::RightLegend, -1.0);
  connect(legend, &QwtLegend::clicked, this, &AgentHistogram::legendClicked);
}

AgentHistogram::~AgentHistogram()
{
  delete _ui;  // the plot, which owns the curves, goes with the window
}

void AgentHistogram::updatePlot(int nBuckets)
{
  // Clamped while still signed: -3 becomes 1, where a direct conversion to unsigned would give a
  // huge count. At least one bucket is needed, as bucketOf computes n - 1.
  _nBuckets = static_cast<std::uint64_t>(std::clamp(nBuckets, 1, MAX_BUCKETS));
  updatePlot();
}

void AgentHistogram::updatePlot()
{
  setProgress(0);
  {
    // Held over both passes, so the values counted are those the range was taken from. It is
    // released before the replot, which needs only the window's own vectors.
    DisplayLock lock(_sim);
    // Curves survive from earlier runs but ranges must not, or they could only grow.
    std::fill(_minValues.begin(), _minValues.end(), LARGEST);
    std::fill(_maxValues.begin(), _maxValues.end(), -LARGEST);
    MinMaxAgentPropVisitor ranges(this);
    scanAgents(ranges, 10);
    resetBuckets();
    setProgress(50);
    HistogramAgentPropVisitor counts(this);
    scanAgents(counts, 60);
  }
  _ui->centralwidget->replot();
  setProgress(100);
}

// The first pass reports 10, 20, 30 and 40 and the second 60, 70, 80 and 90; updatePlot fills in
// 0, 50 and 100.
template <class Visitor>
void AgentHistogram::scanAgents(Visitor& visitor, int firstProgress)
{
  const YbSimulation& sim = _sim.getDisplaySimulation();
  auto scanList = [&](const auto& list)
  {
    for (const Agent* agent : list)
    {
      // The visitor's index is the property number, so it must be back at 0 before an agent's
      // walk, or values would go to the wrong property.
      visitor.restart();
      if (passesFilter(*agent))
        agent->visitProperties(visitor);
    }
  };
  scanList(sim.getMacList());
  setProgress(firstProgress);
  scanList(sim.getTgamList());
  setProgress(firstProgress + 10);
  scanList(sim.getTregList());
  setProgress(firstProgress + 20);
  scanList(sim.getTcytList());
  setProgress(firstProgress + 30);
}

void AgentHistogram::resetBuckets()
{
  const std::size_t n = static_cast<std::size_t>(_nBuckets);
  for (std::size_t i = 0; i < _curves.size(); ++i)
  {
    std::vector<double>& x = _xData[i];
    std::vector<double>& y = _yData[i];
    if (x.size() != n)
    {
      x.resize(n);
      y.resize(n);
    }
    std::fill(y.begin(), y.end(), 0.0);
    // A single value, or none at all, gets a range of width 1.
    if (_minValues[i] >= _maxValues[i])
      _maxValues[i] = _minValues[i] + 1.0;
    // Positions are the lower ends of equal steps: min 0, max 20 and 10 buckets give 0, 2, 4 up to
    // 18.
    const double min = _minValues[i];
    const double max = _maxValues[i];
    for (std::size_t j = 0; j < n; ++j)
      x[j] = ((max - min) * static_cast<double>(j)) / static_cast<double>(_nBuckets) + min;
  }
}

bool AgentHistogram::passesFilter(const Agent& agent) const
{
  switch (agent.getAgentType())
  {
    case AgentType::Tgam: return _tgamFilter;
    case AgentType::Tcyt: return _tcytFilter;
    case AgentType::Treg: return _tregFilter;
    case AgentType::Mac: break;
    default: return false;
  }
  // Only macrophages get here. The state is checked against the table before it is used as an
  // index, and FILTER_ENBL switches off the whole state whatever the other flags say.
  const Mac* mac = dynamic_cast<const Mac*>(&agent);
  const int s = agent.getState();
  if (mac == nullptr || s < 0 || s >= MAC_STATES_COUNT || !_macFilter[s][FILTER_ENBL])
    return false;
  const bool stat1 = mac->getStat1();
  const bool nfkb = mac->getNFkB();
  // A deactivation time of -1 counts as not deactivated.
  const bool deactivated = mac->getDeactivationTime() != -1;
  // FILTER_OTHER covers macrophages with none of the three marks. With several marks, one enabled
  // filter is enough: STAT1 and NFkB both set passes if either box is on.
  if (!stat1 && !nfkb && !deactivated)
    return _macFilter[s][FILTER_OTHER];
  return (stat1 && _macFilter[s][FILTER_STAT1]) || (nfkb && _macFilter[s][FILTER_NFKB]) ||
         (deactivated && _macFilter[s][FILTER_DEACT]);
}

void AgentHistogram::setAgentFilter(int agentType, int state, int secondaryState, bool enabled)
{
  switch (agentType)
  {
    case 0:
      // A state or filter index outside the table changes nothing.
      if (state >= 0 && state < MAC_STATES_COUNT && secondaryState >= 0 && secondaryState < MAC_FILTERS_COUNT)
        _macFilter[state][secondaryState] = enabled;
      break;
    case 2: _tgamFilter = secondaryState == 0 && enabled; break;
    case 3: _tcytFilter = secondaryState == 0 && enabled; break;
    case 4: _tregFilter = secondaryState == 0 && enabled; break;
    default: break;
  }
  // A hidden window skips the costly scans; the changed flag is kept and takes effect at the next
  // updatePlot.
  if (!isHidden())
    updatePlot();
}

// Appends one element to each per-property vector, which must stay equally long because one index
// serves them all. Called during the first pass, before resetBuckets sizes the data.
void AgentHistogram::addProperty(const char* name, const char* description)
{
  const std::size_t property = _curves.size();
  _minValues.push_back(LARGEST);
  _maxValues.push_back(-LARGEST);
  _xData.emplace_back(static_cast<std::size_t>(_nBuckets), 0.0);
  _yData.emplace_back(static_cast<std::size_t>(_nBuckets), 0.0);
  auto* curve = new QwtPlotCurve(QString::fromLatin1(name));
  curve->setStyle(QwtPlotCurve::Sticks);
  // The curve takes ownership of the series object, which is told by number which property to
  // show.
  curve->setData(new BucketSeriesData(_xData, _yData, property));
  curve->attach(_ui->centralwidget);
  // New curves stay hidden until their legend entry is clicked, so properties with different
  // scales are not drawn over each other.
  curve->setVisible(false);
  _curves.push_back(curve);
  auto* legend = qobject_cast<QwtLegend*>(_ui->centralwidget->legend());
  if (QWidget* entry = legend ? legend->legendWidget(_ui->centralwidget->itemToInfo(curve)) : nullptr)
    entry->setToolTip(QString::fromLatin1(description));
}

void AgentHistogram::legendClicked(const QVariant& itemInfo, int)
{
  if (QwtPlotItem* item = _ui->centralwidget->infoToItem(itemInfo))
    showCurve(item);
}

void AgentHistogram::showCurve(QwtPlotItem* item)
{
  item->setVisible(true);
  for (QwtPlotCurve* curve : _curves)
    if (curve != item)
      curve->setVisible(false);
  _ui->centralwidget->setTitle(item->title());
  _ui->centralwidget->replot();
}

void AgentHistogram::setProgress(int value)
{
  // repaint() draws at once; the scans keep the event loop busy, so a merely scheduled repaint
  // would come too late.
  _progressBar->setValue(value);
  _progressBar->repaint();
}

void AgentHistogram::on_actionSave_triggered()
{
  const QString fileName = askPictureFileName(this, tr("Save As"), tr("Images (*.png, *.xpm, *.jpg)"));
  if (!fileName.isEmpty())  // empty when cancelled
    savePicture(fileName);
}

void AgentHistogram::savePicture(const QString& fileName)
{
  savePlotPicture(*_ui->centralwidget, size(), fileName);
}

void AgentHistogram::closeEvent(QCloseEvent* event)
{
  emit closing(false);
  QMainWindow::closeEvent(event);
}

void MinMaxAgentPropVisitor::visit(const char* name, const double& value, const char* description)
{
  AgentHistogram& h = *_histogram;
  const std::size_t i = static_cast<std::size_t>(_index++);
  // The index grows by one per double property, so an unknown property has exactly the index that
  // addProperty fills next.
  if (i >= h._curves.size())
    h.addProperty(name, description);
  if (value < h._minValues[i])
    h._minValues[i] = value;
  // Not an else branch: the first value, say 3, must set both ends of the range to 3.
  if (value > h._maxValues[i])
    h._maxValues[i] = value;
}

// With n = 10, min 0 and max 18, the value 5 gives 5 x 9 / 18 = 2.5 and so bucket 2, and 18 gives
// 9, the last bucket.
std::size_t HistogramAgentPropVisitor::bucketOf(double value, double min, double max, std::size_t n)
{
  const double q = (value - min) * static_cast<double>(n - 1) / (max - min);
  if (!(q > 0.0))  // also NaN
    return 0;
  if (q >= static_cast<double>(n - 1))
    return n - 1;
  return static_cast<std::size_t>(q);
}

void HistogramAgentPropVisitor::visit(const char* name, const double& value, const char* description)
{
  AgentHistogram& h = *_histogram;
  const std::size_t i = static_cast<std::size_t>(_index++);
  if (i >= h._curves.size())
    return;  // a property the first scan did not reach
  const double min = h._minValues[i];
  const double max = h._maxValues[i];
  // Tested first because NaN is neither below min nor above max and would otherwise be counted in
  // bucket 0.
  if (!std::isfinite(value))
    std::cout << "HistogramAgentPropVisitor::visit, ignoring invalid value of '" << value << "'."
              << " For agent property '" << name << "': '" << description << "'." << std::endl;
  else if (min > value)
    std::cout << "HistogramAgentPropVisitor::visit, ignoring value of '" << value << "', which is < min value of "
              << min << ". For agent property '" << name << "': '" << description << "'." << std::endl;
  else if (value > max)
    std::cout << "HistogramAgentPropVisitor::visit, ignoring value of '" << value << "', which is > max value of "
              << max << ". For agent property '" << name << "': '" << description << "'." << std::endl;
  else
    h._yData[i][bucketOf(value, min, max, h._yData[i].size())] += 1.0;
}
