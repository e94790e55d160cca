#include "gui/window/mainwindow.h"

#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "app/startup/version.h"
#include "gui/agenthistogram.h"
#include "gui/agentswidget.h"
#include "gui/graphcontroller.h"
#include "gui/scalardatasetfactory.h"
#include "gui/names/scalardatasetnames.h"
#include "gui/statwidget.h"
#include "model/core/rand.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"
#include "vis/glwindow.h"
#include "vis/common/glyphvisualization.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStandardItemModel>

#include <climits>
#include <stdexcept>

namespace
{
const char* const VIZ_TITLE = "Visualization - ";
// Agent time steps of a day (10 minutes each).
constexpr int STEPS_PER_DAY = 144;
// Diffusion method numbers below this name no method.
constexpr int FIRST_DIFFUSION_METHOD = DIFF_REC_EQ_SWAP;
// Samples the graphs keep: 200 days of time steps.
constexpr unsigned long GRAPH_CAPACITY = 28800;
}  // namespace

MainWindow* MainWindow::_pMainWindow = nullptr;

MainWindow::MainWindow(MainInterface* itfc, AgentsWidget* agentsWidget, QWidget* paramWindow, const QDir& paramDir,
                       int resW, int resH, const boost::property_tree::ptree& paramTree, QWidget* parent)
  : QMainWindow(parent),
    _pItfc(itfc),
    _pAgentHistogram(new AgentHistogram(itfc->getSimulation())),
    _pGraphController(new GraphController(itfc->getSimulation().getDisplaySimulation().getStats(), GRAPH_CAPACITY)),
    _pGLWindow(new GLWindow(itfc, resW, resH)),
    _pParamWindow(paramWindow),
    _pStatWidget(new StatWidget(itfc->getSimulation().getDisplaySimulation().getStats())),
    _pAgentsWidget(agentsWidget),
    _pColorMap(itfc->getSmokeColorMap()),
    _pNormalizer(&itfc->_smokeNormalizer),
    _pScalarGrid(&itfc->_scalarSmokeGrid),
    _paramDir(paramDir),
    _paramTree(paramTree),
    _runControl(itfc, _paramTree)
{
  _pMainWindow = this;
  _ui.setupUi(this);

  _ui.verticalLayout_22->addWidget(_pStatWidget);
  if (_pAgentsWidget)
    _ui.verticalLayout_21->addWidget(_pAgentsWidget);
  _ui.verticalLayout_21->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

  initSimulationTab();
  initVisualizationTab();
  initOutcomeTab();
  initOutputTab();
  initColorMapTab();
  initSmokeTab();
  initGlyphsTab();
  initIsolinesTab();
  initHeightTab();
  initShortcuts();
  loadSettings();
  // The settings may have changed the draw switches that others depend on.
  enableDependentControls();

  connect(_ui.pushButtonAnimation, &QPushButton::clicked, this, &MainWindow::toggleAnimation);
  connect(this, &MainWindow::updateGL, _pGLWindow, &GLWindow::updateWindow);
  if (_pAgentsWidget)
    connect(_pGLWindow, &GLWindow::updateSelection, _pAgentsWidget, &AgentsWidget::setAgentSelection);
  connect(_pGLWindow, &GLWindow::updateSelection, _pGLWindow, &GLWindow::selectCell);
  connect(_pGLWindow, &GLWindow::updateGL, _pGLWindow, &GLWindow::updateWindow);
  connect(this, &MainWindow::updateSelectedCellStats, _pGLWindow, &GLWindow::updateSelectedCellStats);
  if (_pAgentsWidget)
    connect(_pAgentsWidget, &AgentsWidget::updateGL, _pGLWindow, &GLWindow::updateWindow);
  connect(_ui.newGraphWindowButton, &QPushButton::clicked, _pGraphController, &GraphController::showNewTimeGraph);
  connect(_pAgentHistogram, &AgentHistogram::closing, _ui.agentHistButton, &QPushButton::setChecked);
  if (_pAgentsWidget)
  {
    connect(_pAgentsWidget, &AgentsWidget::agentFilterChanged, _pAgentHistogram, &AgentHistogram::setAgentFilter);
    connect(this, &MainWindow::reStratify, _pAgentsWidget, &AgentsWidget::reStratify);
  }
  connect(&_runControl, &RunControl::statusChanged, this, &MainWindow::showStatus);
  connect(&_pItfc->getSimulation(), &Simulation::failed, this, &MainWindow::reportFailure);
  for (QSpinBox* box : {_ui.spinBoxSnapshotPicInterval, _ui.spinBoxSnapshotCsvInterval,
                        _ui.spinBoxSnapshotStateInterval, _ui.spinBoxSnapshotDumpGridsInterval})
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::readIntervals);
  readIntervals();
  _runControl.setViewRefresh([this](int t) { refreshViews(t); });
  _runControl.setStopViews([this] { showStopped(); });

  const Pos2D dim = _pItfc->getSimulation().getDisplaySimulation().getCurrentGrid().getRange();
  const QString size = QString("%1 x %2 - %3").arg(dim.x).arg(dim.y).arg(QLatin1String(YB_REVISION));
  setWindowTitle("Vantor - " + size);
  _pGLWindow->setWindowTitle(VIZ_TITLE + size);

  connect(_ui.pushButtonHelp, &QPushButton::clicked, &_helpWindow, &QWidget::show);
  connect(_pGLWindow, &GLWindow::showHelp, &_helpWindow, &QWidget::show);
  applyColorControls(*_pColorMap);
  emit updateColorMap(_pColorMap);
  emit updateColorMapLabels(_pNormalizer->_min, _pNormalizer->_max);
}

MainWindow::~MainWindow()
{
  delete _pAgentHistogram;
  delete _pGraphController;
  // A texture glyph's texture lives in the view's context: it is released
  // there, while the view still has it, and a hedgehog left in its place.
  if (dynamic_cast<const GlyphTexture*>(_pItfc->_glyphVisualization._glyph))
    _pGLWindow->inViewContext([this] { _pItfc->_glyphVisualization.setGlyph(new GlyphHedgehog()); });
  delete _pGLWindow;
  delete _pStatWidget;
  delete _pAgentsWidget;
  _runControl.setSnapshot(nullptr);
  _pMainWindow = nullptr;
  // The run control's end releases the display lock and ends the thread.
}

void MainWindow::initSimulationTab()
{
  {
    const QSignalBlocker block(_ui.comboBoxDiffusion);
    for (int method = 0; method <= LAST_DIFFUSION_METHOD; ++method)
      _ui.comboBoxDiffusion->addItem(diffusionMethodText(static_cast<DiffusionMethod>(method)));
    // The entries keep their place so that an entry's index is its method;
    // the ones that name no method cannot be chosen.
    auto* model = qobject_cast<QStandardItemModel*>(_ui.comboBoxDiffusion->model());
    for (int i = 0; i < FIRST_DIFFUSION_METHOD; ++i)
      model->item(i)->setFlags(model->item(i)->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
  }
  _ui.comboBoxDiffusion->setCurrentIndex(DIFF_ADE_SWAP);
  const QSignalBlocker block(_ui.spinBoxSeed);
  _ui.spinBoxSeed->setMaximum(INT_MAX);
  _ui.spinBoxSeed->setValue(static_cast<int>(g_Rand.getSeed()));
}

ScalarDataset* MainWindow::getNewScalarDataset(int index, std::string caller)
{
  return newScalarDataset(index, caller);
}

void MainWindow::initComboAllScalars(QComboBox*& combo)
{
  ::initComboAllScalars(combo);
}

void MainWindow::getScalarDataSetNames(std::string& names)
{
  ::getScalarDataSetNames(names);
}

void MainWindow::showGraphics()
{
  _pGLWindow->show();
}

void MainWindow::toggleAnimation()
{
  _runControl.toggleAnimation();
}

void MainWindow::showStatus(SimStatus status)
{
  const char* title = nullptr;
  const char* button = "Continue simulation";
  switch (status)
  {
    case SIM_RUNNING:
      title = "Visualization (running)";
      button = "Pause simulation";
      break;
    case SIM_PAUSED: title = "Visualization (paused)"; break;
    case SIM_STOPPED: title = "Visualization (stopped)"; break;
    default: return;
  }
  _pGLWindow->setWindowTitle(title);
  _ui.pushButtonAnimation->setText(button);
  _ui.spinBoxSeed->setEnabled(status == SIM_STOPPED);
  _ui.comboBoxDiffusion->setEnabled(status == SIM_STOPPED);
}

void MainWindow::refreshViews(int timeStep)
{
  const Stats& stats = _pItfc->getSimulation().getDisplaySimulation().getStats();
  // A copy no later than the graphs' newest sample is a run taken back (a
  // saved state loaded): the graphs go on from it, one curve per series.
  _pGraphController->dropFrom(timeStep);
  _pGraphController->update(stats, timeStep);
  if (!_pAgentHistogram->isHidden())
    _pAgentHistogram->updatePlot();
  updateWindowStatus();
  _pStatWidget->updateLabels(stats);
  emit updateSelectedCellStats();
  if (!_pNormalizer->_fixed)
  {
    const float min = _pNormalizer->_min;
    const float max = _pNormalizer->_max;
    _ui.doubleSpinBoxMin->setValue(min);
    _ui.doubleSpinBoxMax->setValue(max);
  }
  // Each box's own slot writes both boxes into the normaliser: the range is
  // read before the first is set.
  if (_pItfc->_drawHeightPlot && !_pItfc->_heightNormalizer._fixed)
  {
    const float min = _pItfc->_heightNormalizer._min;
    const float max = _pItfc->_heightNormalizer._max;
    _ui.doubleSpinBoxHeightMin->setValue(min);
    _ui.doubleSpinBoxHeightMax->setValue(max);
  }
  if (_pItfc->_drawIsolines && !_pItfc->_isolinesNormalizer._fixed)
    showIsolineRange();
  emit reStratify();
  emit updateGL();
}

void MainWindow::showStopped()
{
  _pStatWidget->updateLabels(_pItfc->getSimulation().getDisplaySimulation().getStats());
  updateWindowStatus();
  emit updateGL();
}

void MainWindow::updateWindowStatus()
{
  const YbSimulation& display = _pItfc->getSimulation().getDisplaySimulation();
  // A slot without a test still holds the record's first status (0,
  // "Containment"), which no test gave: the view says "None" for it.
  for (int k = 0; k < 2; ++k)
    _pGLWindow->_outcomeStatus[k] = display.getTTest(k) ? display.getStats().getStatus(k) : YB_NONE;
}

void MainWindow::readIntervals()
{
  RunControl::Intervals intervals;
  intervals.picture = _ui.spinBoxSnapshotPicInterval->value();
  intervals.csv = _ui.spinBoxSnapshotCsvInterval->value();
  intervals.state = _ui.spinBoxSnapshotStateInterval->value();
  intervals.dumpGrids = _ui.spinBoxSnapshotDumpGridsInterval->value();
  _runControl.setIntervals(intervals);
}

void MainWindow::reportFailure()
{
  // The error line is on standard error already; a box only where someone
  // sees the window (script mode, and the first outputs of start-up before
  // the window is shown, have nobody to close it).
  if (_runControl.quitsOnStop() || !isVisible())
    return;
  QMessageBox::critical(this, "Vantor", QString::fromStdString(_pItfc->getSimulation().getFailure()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
  if (_pGLWindow->isWindow())
    _pGLWindow->close();
  event->accept();
}

void MainWindow::on_spinBoxDelay_valueChanged(int ms)
{
  _pItfc->getSimulation().setDelay(ms);
}

void MainWindow::on_checkBoxStopClearance_toggled(bool checked)
{
  _pItfc->getSimulation().setStopClearance(checked);
}

void MainWindow::on_checkBoxStopDays_toggled(bool checked)
{
  _pItfc->getSimulation().setStopTimeStep(checked ? _ui.spinBoxStopTime->value() : -1);
}

void MainWindow::on_spinBoxStopDays_valueChanged(int days)
{
  // A day count whose steps pass the largest int stops at the largest int.
  const int steps = days > INT_MAX / STEPS_PER_DAY ? INT_MAX : days * STEPS_PER_DAY;
  _ui.spinBoxStopTime->setValue(steps);
}

void MainWindow::on_spinBoxStopTime_valueChanged(int steps)
{
  {
    const QSignalBlocker block(_ui.spinBoxStopDays);
    _ui.spinBoxStopDays->setValue(steps / STEPS_PER_DAY);
  }
  _pItfc->getSimulation().setStopTimeStep(steps);
}

void MainWindow::on_spinBoxSeed_valueChanged(int seed)
{
  _runControl.underBothLocks([seed] { g_Rand.setSeed(static_cast<unsigned int>(seed)); });
}

void MainWindow::on_comboBoxDiffusion_currentIndexChanged(int index)
{
  Simulation& sim = _pItfc->getSimulation();
  if (index >= FIRST_DIFFUSION_METHOD && index <= LAST_DIFFUSION_METHOD)
  {
    try
    {
      _runControl.underBothLocks(
          [&sim, index]
          {
        sim.getModelSimulation().setDiffusionMethod(static_cast<DiffusionMethod>(index));
        sim.getDisplaySimulation().setDiffusionMethod(static_cast<DiffusionMethod>(index));
      });
      return;
    }
    catch (const std::exception& e)
    {
      QMessageBox::critical(this, "Vantor", e.what());
    }
  }
  // Not a method (chosen by code), or refused: the box shows the method in force.
  const YbDiffusion* inForce = sim.getModelSimulation().getDiffusion();
  if (!inForce)
    return;
  const QSignalBlocker block(_ui.comboBoxDiffusion);
  _ui.comboBoxDiffusion->setCurrentIndex(inForce->getMethod());
}

void MainWindow::on_pushButtonShowParams_clicked()
{
  if (_pParamWindow)
    _pParamWindow->show();
}

void MainWindow::on_actionShowParameters_triggered()
{
  on_pushButtonShowParams_clicked();
}

void MainWindow::on_agentHistButton_clicked(bool checked)
{
  // A hidden histogram is not refreshed: count the display copy of now.
  if (checked)
    _pAgentHistogram->updatePlot();
  _pAgentHistogram->setVisible(checked);
}
