// The outcome page of the main window: shows the outcome test chosen in
// the number box as the display copy holds it, and sets it in both copies
// under both locks. The page keeps no state of its own.
#include "gui/window/mainwindow.h"

#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "model/engine/ttest.h"
#include "model/engine/ybsimulation.h"

namespace
{
// Bounds both the entries of the number box and the slot index passed to getTTest and
// setOutcomeMethod. Labels count from 1 and slots from 0, so "Method 2" is slot 1.
constexpr int OUTCOME_TESTS = 2;
// What an empty test slot shows.
constexpr int EMPTY_SAMPLE_PERIOD = 1;
constexpr int EMPTY_TEST_PERIOD = 2;
constexpr double EMPTY_ALPHA = 0.05;
}  // namespace

// Fills both combo boxes before connecting them, so the first item becoming current runs neither
// slot.
void MainWindow::initOutcomeTab()
{
  for (int i = 1; i <= OUTCOME_TESTS; ++i)
    _ui.comboBoxOutcomeNumber->addItem(QString("Method %1").arg(i));
  // The order of the items must follow the values of OutcomeMethod: updateOutcomeSettings casts
  // the box index to that type, and updateOutcomeParameters uses a test's method as the index.
  for (const char* method : {"Area", "Mtb.", "None"})
    _ui.comboBoxOutcomeMethod->addItem(method);
  connect(_ui.comboBoxOutcomeMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MainWindow::updateOutcomeSettings);
  connect(_ui.comboBoxOutcomeNumber, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MainWindow::updateOutcomeParameters);
  for (QSpinBox* box : {_ui.spinBoxOutcomeSamplePeriod, _ui.spinBoxOutcomeTestPeriod})
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &MainWindow::updateOutcomeSettings);
  connect(_ui.doubleSpinBoxOutcomeAlpha, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &MainWindow::updateOutcomeSettings);
}

// Leaves the number and method boxes out, so that the user can still pick another test or leave
// "None".
void MainWindow::setOutcomeWidgetsEnabled(bool on)
{
  for (QWidget* w :
       {static_cast<QWidget*>(_ui.labelOutcomeAlpha), static_cast<QWidget*>(_ui.doubleSpinBoxOutcomeAlpha),
        static_cast<QWidget*>(_ui.labelOutcomeSamplePeriod), static_cast<QWidget*>(_ui.spinBoxOutcomeSamplePeriod),
        static_cast<QWidget*>(_ui.labelOutcomeTestPeriod), static_cast<QWidget*>(_ui.spinBoxOutcomeTestPeriod)})
    w->setEnabled(on);
}

void MainWindow::updateOutcomeParameters()
{
  const int i = _ui.comboBoxOutcomeNumber->currentIndex();
  if (i < 0 || i >= OUTCOME_TESTS)
    return;
  Simulation& sim = _pItfc->getSimulation();
  int method = OUTCOME_NONE;
  {
    const DisplayLock display(sim);
    if (const TTest* test = sim.getDisplaySimulation().getTTest(i))
      method = test->getMethod();
  }
  // These values stay when the slot holds no test; method then stays OUTCOME_NONE, and the fields
  // are shown disabled.
  int samplePeriod = EMPTY_SAMPLE_PERIOD;
  int testPeriod = EMPTY_TEST_PERIOD;
  double alpha = EMPTY_ALPHA;
  {
    const DisplayLock display(sim);
    if (const TTest* test = sim.getDisplaySimulation().getTTest(i))
    {
      samplePeriod = test->getSamplePeriod();
      testPeriod = test->getTestPeriod();
      alpha = test->getAlpha();
    }
  }
  // Showing a test applies nothing to it.
  const QSignalBlocker blockSample(_ui.spinBoxOutcomeSamplePeriod);
  // Unblocked, the first setValue would run updateOutcomeSettings while the other boxes still hold
  // the previous test's values, and that mixture would be written to both copies.
  const QSignalBlocker blockTest(_ui.spinBoxOutcomeTestPeriod);
  const QSignalBlocker blockAlpha(_ui.doubleSpinBoxOutcomeAlpha);
  const QSignalBlocker blockMethod(_ui.comboBoxOutcomeMethod);
  _ui.spinBoxOutcomeSamplePeriod->setValue(samplePeriod);
  _ui.spinBoxOutcomeTestPeriod->setValue(testPeriod);
  _ui.doubleSpinBoxOutcomeAlpha->setValue(alpha);
  setOutcomeWidgetsEnabled(method != OUTCOME_NONE);
  _ui.comboBoxOutcomeMethod->setCurrentIndex(method);
}

// Serves the method box and all three value boxes, so a change to one sends the complete set of
// settings. A combo box without a selection reports -1, which the range check turns away before
// the cast.
void MainWindow::updateOutcomeSettings()
{
  const int i = _ui.comboBoxOutcomeNumber->currentIndex();
  const int m = _ui.comboBoxOutcomeMethod->currentIndex();
  if (i < 0 || i >= OUTCOME_TESTS || m < OUTCOME_AREA || m > OUTCOME_NONE)
    return;
  setOutcomeWidgetsEnabled(m != OUTCOME_NONE);
  const int samplePeriod = _ui.spinBoxOutcomeSamplePeriod->value();
  const int testPeriod = _ui.spinBoxOutcomeTestPeriod->value();
  const double alpha = _ui.doubleSpinBoxOutcomeAlpha->value();
  const auto method = static_cast<OutcomeMethod>(m);
  Simulation& sim = _pItfc->getSimulation();
  // A test of the same method keeps its samples; another method starts afresh.
  _runControl.underBothLocks(
      [&]
      {
    // The same arguments go to both copies within one locked step, so the display copy does not
    // have to wait for the model copy to pass the new settings on.
    sim.getModelSimulation().setOutcomeMethod(i, method, alpha, testPeriod, samplePeriod);
    sim.getDisplaySimulation().setOutcomeMethod(i, method, alpha, testPeriod, samplePeriod);
  });
}
