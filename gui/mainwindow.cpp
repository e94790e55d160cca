/*
 * Connects the control panel to a running simulation. User changes go from the widgets' slots to
 * the simulation, the run control or the main interface; in the other direction the run control
 * calls back into the window to refresh graphs, labels and the visualization from the display
 * simulation. Where a slot or set-up step writes to a control only to show a state already in
 * force, a signal blocker keeps that control's slot from acting on it. Changes to the random
 * generator and the diffusion method run under both of the run control's locks.
 */
#include "gui/mainwindow.h"

#include "app/maininterface.h"
#include "app/simulation.h"
#include "gui/graphcontroller.h"
#include "gui/scalardatasetfactory.h"
#include "gui/scalardatasetnames.h"
#include "gui/statwidget.h"
#include "model/core/rand.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"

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
constexpr int LAST_DIFFUSION_METHOD = DIFF_FFT_ESTIMATE;
// The smoke layer starts on TNF.
constexpr int START_SMOKE_DATASET = YbGrid::TNF;
// Samples the graphs keep: 200 days of time steps.
constexpr unsigned long GRAPH_CAPACITY = 28800;
}  // namespace

// Points to the window from the start of its constructor's body to the end of its destructor's
// body, and is null otherwise; a second window would overwrite it.
MainWindow* MainWindow::_pMainWindow = nullptr;

// The run control is built from the member _paramTree, so that member must be declared before it
// in the class. The graphs and the statistics widget are both laid out from the display
// simulation's record, the one refreshViews later reads.
MainWindow::MainWindow(MainInterface* itfc, QWidget* agentsWidget, QWidget* paramWindow, const QDir& paramDir, int resW,
                       int resH, const boost::property_tree::ptree& paramTree, QWidget* parent)
  : QMainWindow(parent),
    _pItfc(itfc),
    _pAgentHistogram(new StandInAgentHistogram()),
    _pGraphController(new GraphController(itfc->getSimulation().getDisplaySimulation().getStats(), GRAPH_CAPACITY)),
    _pGLWindow(new StandInGLWindow(resW, resH)),
    _pParamWindow(paramWindow),
    _pStatWidget(new StatWidget(itfc->getSimulation().getDisplaySimulation().getStats())),
    _pAgentsWidget(agentsWidget),
    _paramDir(paramDir),
    _paramTree(paramTree),
    _runControl(itfc, _paramTree)
{
  _pMainWindow = this;
  // This creates the controls and also connects slots named on_<object>_<signal>, so filling a
  // control below can already run its slot.
  _ui.setupUi(this);

  _ui.verticalLayout_22->addWidget(_pStatWidget);
  if (_pAgentsWidget)
    _ui.verticalLayout_21->addWidget(_pAgentsWidget);
  // The expanding spacer takes up the spare height and keeps the widgets above it at the top.
  _ui.verticalLayout_21->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

  initSimulationTab();
  initOutputTab();
  initSmokeTab();
  initShortcuts();
  enableDependentControls();

  connect(_ui.pushButtonAnimation, &QPushButton::clicked, this, &MainWindow::toggleAnimation);
  connect(this, &MainWindow::updateGL, this, [this] { _pGLWindow->updateWindow(); });
  connect(&_runControl, &RunControl::statusChanged, this, &MainWindow::showStatus);
  connect(&_pItfc->getSimulation(), &Simulation::failed, this, &MainWindow::reportFailure);
  for (QSpinBox* box : {_ui.spinBoxSnapshotPicInterval, _ui.spinBoxSnapshotCsvInterval,
                        _ui.spinBoxSnapshotStateInterval, _ui.spinBoxSnapshotDumpGridsInterval})
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::readIntervals);
  // The boxes report only changes, so their starting values are read once here.
  readIntervals();
  _runControl.setViewRefresh([this](int t) { refreshViews(t); });
  _runControl.setStopViews([this] { showStopped(); });

  const Pos2D dim = _pItfc->getSimulation().getDisplaySimulation().getCurrentGrid().getRange();
  const QString size = QString("%1 x %2 - r4386").arg(dim.x).arg(dim.y);
  setWindowTitle("Vantor - " + size);
  _pGLWindow->setWindowTitle(VIZ_TITLE + size);
}

MainWindow::~MainWindow()
{
  delete _pAgentHistogram;
  delete _pGraphController;
  delete _pGLWindow;
  // Deleting a child widget takes it out of its parent, so the base class does not delete these
  // two again. The agents widget came from the caller but ends here; it may be null, which delete
  // accepts.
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
  // The blocker above ended with its scope, so a change here runs the slot and sets the method in
  // both simulations.
  _ui.comboBoxDiffusion->setCurrentIndex(DIFF_ADE_SWAP);
  // Showing the generator's present seed must not run the slot, which would seed it again.
  const QSignalBlocker block(_ui.spinBoxSeed);
  // Raised first, because a spin box clamps a new value to its present maximum.
  _ui.spinBoxSeed->setMaximum(INT_MAX);
  _ui.spinBoxSeed->setValue(static_cast<int>(g_Rand.getSeed()));
}

void MainWindow::initSmokeTab()
{
  QComboBox* combo = _ui.comboBoxSmokeDataset;
  initComboAllScalars(combo);
  // The entries must be there before one can be selected; the index is the dataset's number, as
  // the slot passes it on.
  combo->setCurrentIndex(START_SMOKE_DATASET);
}

// Brings the dependent controls in line with the check boxes as they stand at the call; later
// changes need another call or a connection of their own.
void MainWindow::enableDependentControls()
{
  const bool blend = _ui.checkBoxBlend->isChecked();
  // The casts give the braced list the single element type it needs.
  for (QWidget* w :
       {static_cast<QWidget*>(_ui.labelTransparency), static_cast<QWidget*>(_ui.labelHeightGridTransparency),
        static_cast<QWidget*>(_ui.horizontalSliderAlpha), static_cast<QWidget*>(_ui.horizontalSliderHeightAlpha)})
    w->setEnabled(blend);
  _ui.tabSmoke->setEnabled(_ui.checkBoxDrawSmoke->isChecked());
  _ui.tabGlyphs->setEnabled(_ui.checkBoxDrawGlyphs->isChecked());
  _ui.tabHeightPlot->setEnabled(_ui.checkBoxDrawHeightPlot->isChecked());
  _ui.groupBoxIsoline->setEnabled(_ui.checkBoxDrawIsolines->isChecked());
  _ui.tabAgents->setEnabled(_ui.checkBoxDrawAgents->isChecked());
}

ScalarDataset* MainWindow::getNewScalarDataset(int index, std::string caller)
{
  return newScalarDataset(index, caller);
}

// The leading :: in the body selects the free function; without it the method would call itself
// for ever. The same holds for getScalarDataSetNames below.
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

// Paused and stopped share the button text and differ in the title. The seed and the diffusion
// method can be changed only while stopped.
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
    // Any other status leaves the window as it is, and the null title is never used.
    default: return;
  }
  _pGLWindow->setWindowTitle(title);
  _ui.pushButtonAnimation->setText(button);
  _ui.spinBoxSeed->setEnabled(status == SIM_STOPPED);
  _ui.comboBoxDiffusion->setEnabled(status == SIM_STOPPED);
}

// Called by the run control with the time step to show. Each call appends one sample to the
// graphs, so a second call for the same step would store that step twice.
void MainWindow::refreshViews(int timeStep)
{
  const Stats& stats = _pItfc->getSimulation().getDisplaySimulation().getStats();
  _pGraphController->update(stats, timeStep);
  updateWindowStatus();
  _pStatWidget->updateLabels(stats);
  emit updateSelectedCellStats();
  const ScalarNormalizer& smoke = _pItfc->_smokeNormalizer;
  // A range that is not fixed follows the data, so the boxes are updated to show it; a fixed range
  // leaves them alone.
  if (!smoke._fixed)
  {
    _ui.doubleSpinBoxMin->setValue(smoke._min);
    _ui.doubleSpinBoxMax->setValue(smoke._max);
  }
  if (_pItfc->_drawHeightPlot && !_pItfc->_heightNormalizer._fixed)
  {
    _ui.doubleSpinBoxHeightMin->setValue(_pItfc->_heightNormalizer._min);
    _ui.doubleSpinBoxHeightMax->setValue(_pItfc->_heightNormalizer._max);
  }
  if (_pItfc->_drawIsolines && !_pItfc->_isolinesNormalizer._fixed)
  {
    const ScalarNormalizer& iso = _pItfc->_isolinesNormalizer;
    // Slider positions are twentieths of the range: position 5 gives 0.25, where an integer
    // division would give 0.
    _ui.labelIsolinesMin->setText(
        QString::number(iso.denormalize(_ui.horizontalSliderIsolinesMin->value() / 20.0f), 'f', 4));
    _ui.labelIsolinesMax->setText(
        QString::number(iso.denormalize(_ui.horizontalSliderIsolinesMax->value() / 20.0f), 'f', 4));
  }
  emit reStratify();
  // Sent last, so that slots connected directly to the signals above have run before the repaint
  // is asked for.
  emit updateGL();
}

// Unlike refreshViews, this adds no sample to the graphs and leaves the range boxes alone.
void MainWindow::showStopped()
{
  _pStatWidget->updateLabels(_pItfc->getSimulation().getDisplaySimulation().getStats());
  updateWindowStatus();
  emit updateGL();
}

void MainWindow::updateWindowStatus()
{
  // The view prints the two outcome statuses once it exists.
}

// Collects all four intervals whichever box changed, so the run control gets a complete set each
// time.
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
  // The box below waits for an answer, which would hold up a run that is to quit when it stops.
  if (_runControl.quitsOnStop())
    return;
  QMessageBox::critical(this, "Vantor", QString::fromStdString(_pItfc->getSimulation().getFailure()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
  // The visualization is closed along with this window only while it is a window of its own, not
  // when embedded in another widget.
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
  // Unchecking passes -1 in place of a time step.
  _pItfc->getSimulation().setStopTimeStep(checked ? _ui.spinBoxStopTime->value() : -1);
}

// The day count reaches the simulation through the step box, whose own slot passes the steps on: 2
// days become 288 steps. The limit is tested by division because the product itself could
// overflow; 14913080 is the largest day count that is multiplied.
void MainWindow::on_spinBoxStopDays_valueChanged(int days)
{
  // A day count whose steps pass the largest int stops at the largest int.
  const int steps = days > INT_MAX / STEPS_PER_DAY ? INT_MAX : days * STEPS_PER_DAY;
  _ui.spinBoxStopTime->setValue(steps);
}

void MainWindow::on_spinBoxStopTime_valueChanged(int steps)
{
  {
    // Without the blocker, 200 steps would set the day box to 1, whose slot would then set the
    // steps back to 144.
    const QSignalBlocker block(_ui.spinBoxStopDays);
    _ui.spinBoxStopDays->setValue(steps / STEPS_PER_DAY);
  }
  _pItfc->getSimulation().setStopTimeStep(steps);
}

void MainWindow::on_spinBoxSeed_valueChanged(int seed)
{
  // The generator is global, so it is reseeded only while both locks are held.
  _runControl.underBothLocks([seed] { g_Rand.setSeed(static_cast<unsigned int>(seed)); });
}

// A successful change returns early; a bad index or an exception goes on to the end, where the box
// is set back.
void MainWindow::on_comboBoxDiffusion_currentIndexChanged(int index)
{
  Simulation& sim = _pItfc->getSimulation();
  if (index >= FIRST_DIFFUSION_METHOD && index <= LAST_DIFFUSION_METHOD)
  {
    try
    {
      // Both simulations are switched within one hold of the locks, so that no holder of either
      // lock sees them half changed.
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
  // With no diffusion object there is no method to show, and the box stays as it is.
  if (!inForce)
    return;
  // Setting the box back must not run this slot again.
  const QSignalBlocker block(_ui.comboBoxDiffusion);
  _ui.comboBoxDiffusion->setCurrentIndex(inForce->getMethod());
}

void MainWindow::on_pushButtonShowParams_clicked()
{
  // The parameter window is optional; without one the button and the menu action do nothing.
  if (_pParamWindow)
    _pParamWindow->show();
}

void MainWindow::on_actionShowParameters_triggered()
{
  on_pushButtonShowParams_clicked();
}

void MainWindow::on_agentHistButton_clicked(bool checked)
{
  _pAgentHistogram->setVisible(checked);
}

void MainWindow::on_comboBoxSmokeDataset_currentIndexChanged(int index)
{
  // An index that names no dataset keeps the present one.
  if (ScalarDataset* d = getNewScalarDataset(index, "setScalarSmokeDataset"))
  {
    _pItfc->setScalarSmokeDataset(d);
    emit updateGL();
  }
}
