// The GUI settings file, the application-wide shortcuts and the help window,
// as a person meets them: the program started in process on the shipped
// parameters, its settings file in the fixture's own folder, keys pressed
// on the active window.
#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "gui/common/helpwindow.h"
#include "gui/common/settingsfile.h"
#include "model/diffusion/ybdiffusion.h"
#include "model/engine/ybsimulation.h"
#include "tests/gui/startuptest.h"
#include "vis/glwindow.h"
#include "vis/common/scalarnormalizer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <boost/property_tree/ptree.hpp>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using SettingsTest = StartupTest;

// Writes the given keys ("Group/key" = value) into the settings file.
void writeSettings(const QString& file, const std::map<QString, QVariant>& keys)
{
  // Opening an existing file keeps the keys it already holds: setValue() replaces just the ones
  // given here. A test that writes twice therefore adds to what an earlier session saved, unless
  // it removes the file first.
  QSettings settings(file, QSettings::IniFormat);
  for (const auto& [key, value] : keys)
    settings.setValue(key, value);
  // Puts the values on disk before the program is started, so that its own QSettings finds them
  // there.
  settings.sync();
}

// The cast is unchecked: it holds as long as getGLWindow() returns a GLWindow. Tests use the
// result to reach the view's fields, such as _selectedRow and _printTime.
GLWindow& view(MainWindow& w)
{
  return *static_cast<GLWindow*>(w.getGLWindow());
}

// Searches the application's top-level widgets, hidden ones included, and returns the first match
// or null. Because hidden windows count, a test can find the help window before anything has shown
// it.
HelpWindow* helpWindow()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* help = qobject_cast<HelpWindow*>(w))
      return help;
  return nullptr;
}

// Presses key on the active window, as a user at that window would.
void press(QWidget* active, const QKeySequence& key)
{
  active->activateWindow();
  // activateWindow() is a request to the window system. This call also sets Qt's own idea of the
  // active window, on which shortcut handling depends.
  QApplication::setActiveWindow(active);
  // A failed ASSERT returns from this helper alone: the key is not sent, but the calling test goes
  // on to its next statement with the failure recorded.
  ASSERT_TRUE(QTest::qWaitForWindowActive(active));
  QTest::keySequence(active, key);
}

// Presses key with widget focused in its active window.
void pressOn(QWidget* widget, Qt::Key key)
{
  // The focus widget belongs to the active window, so the window is activated first and the widget
  // focused after that.
  QWidget* window = widget->window();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  widget->setFocus(Qt::TabFocusReason);
  // A disabled widget does not take the focus, nor does one on a hidden tool box page. Checking
  // here reports the widget's name instead of letting the key go astray.
  ASSERT_EQ(QApplication::focusWidget(), widget) << widget->objectName().toStdString();
  QTest::keyClick(widget, key);
}

// The keys a window session writes outside the AgentSettings group. The exit test strikes these
// from the written file and requires that what is left belongs to the agent panel, so a key added
// to the window's settings has to be added here too.
const char* const windowKeys[] = {"Simulation/delay",
                                  "Simulation/stopClearance",
                                  "Simulation/stopTime",
                                  "Simulation/stopTimeStep",
                                  "Visualization/blend",
                                  "Visualization/drawAgents",
                                  "Visualization/drawGlyphs",
                                  "Visualization/drawHeightPlot",
                                  "Visualization/drawIsolines",
                                  "Visualization/drawOutcomes",
                                  "Visualization/drawSmoke",
                                  "Visualization/drawTime",
                                  "Visualization/drawLengthScale",
                                  "Visualization/Granuloma/drawGranulomaBorder",
                                  "Visualization/Granuloma/granulomaDataset",
                                  "Visualization/Granuloma/threshold",
                                  "Scalars/smokeDataset",
                                  "ColorMap/mappingMethod"};
}  // namespace

// Covers both ends of a first session: the controls as they stand with nothing stored, then the
// file that closing the window leaves behind. The second half reads the file after startUp() has
// returned, when the session has ended.
TEST_F(SettingsTest, WithoutAFileTheControlsKeepTheirStartValuesAndExitWritesEveryKey)
{
  // The premise of the test: a file left in the fixture's folder would replace the start values
  // checked below.
  ASSERT_FALSE(QFile::exists(settingsFile()));
  const int status = startUp({},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    EXPECT_EQ(ui.spinBoxDelay->value(), 0);
    EXPECT_TRUE(ui.checkBoxStopClearance->isChecked());
    EXPECT_TRUE(ui.checkBoxDrawSmoke->isChecked());
    EXPECT_FALSE(ui.checkBoxDrawHeightPlot->isChecked());
    EXPECT_EQ(ui.comboBoxSmokeDataset->currentIndex(), 12);
    EXPECT_EQ(ui.comboBoxGranulomaDataset->currentIndex(), 32);
    EXPECT_EQ(ui.horizontalSliderGranulomaBorderThreshold->value(), 10);
    EXPECT_EQ(ui.comboBoxMappingMethod->currentIndex(), 0);
    // A window session goes on until its window is closed, so the callback ends by closing it;
    // startUp() then returns the exit status.
    w.close();
  });
  EXPECT_EQ(status, 0);

  QSettings written(settingsFile(), QSettings::IniFormat);
  // allKeys() gives full paths, subgroups included, in the same "Group/key" form as windowKeys.
  QStringList keys = written.allKeys();
  for (const char* key : windowKeys)
  {
    EXPECT_TRUE(keys.contains(key)) << key;
    // Striking out each expected key leaves the remainder for the AgentSettings check further
    // down.
    keys.removeAll(key);
  }
  // At 144 steps a day, 28800 steps are 200 days.
  EXPECT_EQ(written.value("Simulation/stopTimeStep").toInt(), 28800) << "start-up's limit";
  EXPECT_EQ(written.value("Scalars/smokeDataset").toInt(), 12);
  EXPECT_EQ(written.value("Visualization/Granuloma/threshold").toInt(), 10);
  // An INI file holds text, so the boolean comes back as the string "true", and the test pins that
  // spelling.
  EXPECT_EQ(written.value("Visualization/drawAgents").toString().toStdString(), "true");
  // childGroups() names the top level alone, so the nested Visualization/Granuloma does not appear
  // in the list.
  EXPECT_EQ(written.childGroups(),
            QStringList({"AgentSettings", "ColorMap", "Scalars", "Simulation", "Visualization"}));
  for (const QString& key : keys)
    EXPECT_TRUE(key.startsWith("AgentSettings/")) << key.toStdString();
  // Without this check the loop above would also pass on an empty remainder, that is, with no
  // agent settings written.
  EXPECT_FALSE(keys.empty()) << "the agent panel's group";
}

// Looks past the controls' own values to what their slots change: the view's flags, both
// simulations' threshold, the enabled state of other controls and the smoke normalizer. A value
// put into a control without its slot running would fail here.
TEST_F(SettingsTest, ReadValuesRunTheControlsSlots)
{
  writeSettings(settingsFile(), {{"Simulation/delay", 30},
                                 {"Visualization/drawLengthScale", false},
                                 {"Visualization/drawTime", true},
                                 {"Visualization/drawHeightPlot", true},
                                 {"Visualization/drawSmoke", true},
                                 {"Visualization/Granuloma/threshold", 15},
                                 {"ColorMap/mappingMethod", 1}});
  const int status = startUp({},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    EXPECT_EQ(ui.spinBoxDelay->value(), 30);
    EXPECT_FALSE(view(w)._printLengthScale);
    EXPECT_TRUE(view(w)._printTime);

    // The height plot read before the smoke: the smoke is on again, disabled.
    EXPECT_TRUE(ui.checkBoxDrawHeightPlot->isChecked());
    EXPECT_TRUE(ui.checkBoxDrawSmoke->isChecked());
    EXPECT_FALSE(ui.checkBoxDrawSmoke->isEnabled());
    // The height plot disables the smoke and glyph boxes alike, but with nothing stored for the
    // glyphs their box stays unchecked.
    EXPECT_FALSE(ui.checkBoxDrawGlyphs->isChecked());
    EXPECT_FALSE(ui.checkBoxDrawGlyphs->isEnabled());

    EXPECT_EQ(ui.horizontalSliderGranulomaBorderThreshold->value(), 15);
    // One slider step is 0.05, so 15 gives 0.75, which a float holds exactly. The display
    // simulation has a threshold of its own and has to follow the model's.
    EXPECT_EQ(sim.getModelSimulation().getAreaThresholdTNF(), 0.75);
    EXPECT_EQ(sim.getDisplaySimulation().getAreaThresholdTNF(), 0.75);

    EXPECT_EQ(ui.comboBoxMappingMethod->currentText().toStdString(), "Scaling (real-time)");
    // With real-time scaling the range is not fixed, so the minimum, the maximum and the rescale
    // button are disabled, and the normalizer's _fixed flag is false.
    EXPECT_FALSE(ui.doubleSpinBoxMin->isEnabled());
    EXPECT_FALSE(ui.doubleSpinBoxMax->isEnabled());
    EXPECT_FALSE(ui.pushButtonRescale->isEnabled());
    EXPECT_FALSE(w.getInterface()->_smokeNormalizer._fixed);
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// The stored stop step as the window reads it when it is built, as start-up
// builds it, before start-up gives the run its own limit; start-up's limit
// then replaces it.
TEST_F(SettingsTest, AStoredStopStepHoldsUntilStartUpSetsItsLimit)
{
  writeSettings(settingsFile(), {{"Simulation/stopTime", true}, {"Simulation/stopTimeStep", 1440}});
  {
    // Builds the interface and the window directly, without startUp(), to see the stored step
    // before start-up replaces it. The block's scope destroys both before the program is started
    // below.
    MainInterface itfc(Pos2D(20, 20), 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10});
    MainWindow window(&itfc, nullptr, nullptr, QDir(), 300, 300, boost::property_tree::ptree());
    showAndExpose(window);
    Ui_MainWindowClass& ui = window.ui();
    EXPECT_TRUE(ui.checkBoxStopDays->isChecked());
    EXPECT_EQ(ui.spinBoxStopTime->value(), 1440);
    // 1440 steps at 144 a day make 10 days: the two boxes show the same limit in different units.
    EXPECT_EQ(ui.spinBoxStopDays->value(), 10);
    EXPECT_EQ(itfc.getSimulation().getStopTimeStep(), 1440);
    // Cleared before the window is closed by hand, since the test still has a whole program run to
    // make in the same process.
    window.getGLWindow()->_quitOnClose = false;
    window.close();
  }
  const int status = startUp({},
                             [](MainWindow& w)
                             {
    // No --timesteps is given here, so start-up's own limit of 28800 steps, or 200 days, replaces
    // the stored 1440 in the boxes and in the simulation alike.
    EXPECT_EQ(w.ui().spinBoxStopTime->value(), 28800);
    EXPECT_EQ(w.ui().spinBoxStopDays->value(), 200);
    EXPECT_EQ(simulation(w).getStopTimeStep(), 28800);
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// The granuloma threshold slider: a stored number is truncated and brought
// into 1 ... 20; the start value runs nothing and the model keeps 0.5.
TEST_F(SettingsTest, ThresholdIsReadAsANumberWithinTheSlidersRange)
{
  // Three kinds of input: 10 is the slider's start value, 50 lies above the range and is held at
  // 20, and the text "12.7" loses its fraction and becomes 12. At 0.05 a step these give 0.5, 1.0
  // and 0.6.
  const struct
  {
    QVariant stored;
    int slider;
    // Compared exactly, so the last case spells out the float nearest 0.6 as it looks when widened
    // to double.
    double threshold;
  } cases[] = {{10, 10, 0.5}, {50, 20, 1.0}, {QString("12.7"), 12, 0.6000000238418579}};
  for (const auto& c : cases)
  {
    writeSettings(settingsFile(), {{"Visualization/Granuloma/threshold", c.stored}});
    startUp({"--timesteps", "1"},
            [&c](MainWindow& w)
            {
      EXPECT_EQ(w.ui().horizontalSliderGranulomaBorderThreshold->value(), c.slider)
          << c.stored.toString().toStdString();
      EXPECT_EQ(simulation(w).getModelSimulation().getAreaThresholdTNF(), c.threshold);
      EXPECT_EQ(simulation(w).getDisplaySimulation().getAreaThresholdTNF(), c.threshold);
      w.close();
    });
  }
}

// The border threshold, the clearance switch and the delay a window session
// left: the next session keeps all three; a script run shows the threshold
// and the delay but starts from the TNF area threshold 0.5, stops at
// clearance and runs without a delay, as if there were no file.
TEST_F(SettingsTest, AScriptRunTakesNoStoredThresholdClearanceSwitchOrDelay)
{
  // The same stored file serves both runs; the expected values differ in the simulation alone. The
  // slider and the delay box have to show 15 and 200 in either case, which is why they are not
  // columns of this table.
  const struct
  {
    std::vector<std::string> options;
    double threshold;
    bool stopsAtClearance;
    int delay;
  } cases[] = {{{"--timesteps", "2"}, 0.75, false, 200}, {{"--script", "--quiet", "--timesteps", "2"}, 0.5, true, 0}};
  for (const auto& c : cases)
  {
    // Written anew for each case, because the window session of the first one saves its own
    // settings when it closes.
    writeSettings(
        settingsFile(),
        {{"Visualization/Granuloma/threshold", 15}, {"Simulation/stopClearance", false}, {"Simulation/delay", 200}});
    // Relies on --script being the first option of its case.
    const bool script = c.options[0] == "--script";
    // The start values are ones the checks below reject, so a callback that never ran makes the
    // test fail; stopsAtClearance begins as the opposite of what is expected.
    int slider = -1;
    double threshold = -1.0;
    bool stopsAtClearance = !c.stopsAtClearance;
    int delayBox = -1;
    int delay = -1;
    const int status = startUp(c.options,
                               [&](MainWindow& w)
                               {
      slider = w.ui().horizontalSliderGranulomaBorderThreshold->value();
      // The run's thread never writes the threshold.
      threshold = simulation(w).getModelSimulation().getAreaThresholdTNF();
      stopsAtClearance = simulation(w).getStopClearance();
      delayBox = w.ui().spinBoxDelay->value();
      delay = simulation(w).getDelay();
      // A script run ends by itself after its time steps, whereas a window session has to be
      // closed.
      if (!script)
        w.close();
    });
    EXPECT_EQ(status, 0) << c.options[0];
    EXPECT_EQ(slider, 15) << c.options[0];
    EXPECT_EQ(threshold, c.threshold) << c.options[0];
    EXPECT_EQ(stopsAtClearance, c.stopsAtClearance) << c.options[0];
    // The box shows the stored 200 even in the script run, where the simulation's own delay is 0.
    EXPECT_EQ(delayBox, 200) << c.options[0];
    EXPECT_EQ(delay, c.delay) << c.options[0];
  }
}

// A window session keeps the TNF area threshold its slider shows; a state
// it saved, loaded at the next start-up, goes on with its own threshold and
// diffusion method, whatever the slider and the command line's defaults say.
TEST_F(SettingsTest, AStateLoadedAtStartUpKeepsItsThresholdAndDiffusionMethod)
{
  // Kept in the fixture's folder beside the settings file, so that the second start can load what
  // the first one saved.
  const std::string state = _settingsFolder.filePath("saved.state").toStdString();
  writeSettings(settingsFile(), {{"Visualization/Granuloma/threshold", 15}});
  // Method 3 is the one the later checks name DIFF_REC_EQ_SWAP, and index 3 of the diffusion combo
  // box. The loading run does not repeat the option, so there the method can come from the state
  // alone.
  const int saving = startUp({"--diffusion", "3", "--timesteps", "1"},
                             [&state](MainWindow& w)
                             {
    EXPECT_EQ(simulation(w).getModelSimulation().getAreaThresholdTNF(), 0.75);
    // The stream is local to the callback, so the state is flushed and closed before the second
    // start reads it.
    std::ofstream out(state);
    simulation(w).saveState(out);
    w.close();
  });
  EXPECT_EQ(saving, 0);
  // A file of the slider alone: the border box is read at the form's start.
  ASSERT_TRUE(QFile::remove(settingsFile()));
  // Slider 5 would mean a threshold of 0.25. Being different from the saved 0.75, it shows which
  // of the two the loaded simulation took.
  writeSettings(settingsFile(), {{"Visualization/Granuloma/threshold", 5}});
  const int loading = startUp({"--load-state", state, "--timesteps", "1"},
                              [](MainWindow& w)
                              {
    Simulation& sim = simulation(w);
    EXPECT_EQ(w.ui().horizontalSliderGranulomaBorderThreshold->value(), 5);
    EXPECT_EQ(sim.getModelSimulation().getAreaThresholdTNF(), 0.75);
    EXPECT_EQ(sim.getDisplaySimulation().getAreaThresholdTNF(), 0.75);
    EXPECT_EQ(sim.getModelSimulation().getDiffusion()->getMethod(), DIFF_REC_EQ_SWAP);
    EXPECT_EQ(sim.getDisplaySimulation().getDiffusion()->getMethod(), DIFF_REC_EQ_SWAP);
    EXPECT_EQ(w.ui().comboBoxDiffusion->currentIndex(), 3);
    w.close();
  });
  EXPECT_EQ(loading, 0);
}

// An index beyond the combo's entries is not brought into range as the threshold is: the combo
// ends with no current item, the program reports it, and the border still has a dataset to draw
// with.
TEST_F(SettingsTest, AStoredDatasetTheComboLacksLeavesNoCurrentItemAndTheBorderItsDataset)
{
  writeSettings(settingsFile(), {{"Visualization/Granuloma/granulomaDataset", 70}});
  // Both streams are captured and joined below, so the test holds whichever of them carries the
  // message.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const ScalarDataset* border = nullptr;
  startUp({"--timesteps", "1"},
          [&border](MainWindow& w)
          {
    EXPECT_EQ(w.ui().comboBoxGranulomaDataset->currentIndex(), -1);
    border = w.getInterface()->getScalarGranulomaDataset();
    EXPECT_NE(border, nullptr) << "the border keeps the dataset made at set-up";
    w.close();
  });
  const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("ScalarGranulomaDataset"), std::string::npos) << said;
  // The message has to give the index that was refused, here the -1 of a combo box without a
  // current item.
  EXPECT_NE(said.find("-1"), std::string::npos) << said;
}

// A failed save must neither change the exit status nor be reported twice. The session runs as
// usual and meets the problem when it writes.
TEST_F(SettingsTest, AFileThatCannotBeWrittenIsReportedAndTheStatusStaysZero)
{
  // Nothing can be created under /proc/sys, not even by root.
  setSettingsFolder("/proc/sys");
  testing::internal::CaptureStderr();
  const int status = startUp({"--timesteps", "1"}, [](MainWindow& w) { w.close(); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_NE(err.find("Failed to save settings to '/proc/sys/.config': No such file or directory.\n"), std::string::npos)
      << err;
  // Searches again from one character past the first hit, so a second report would be found. With
  // no first hit, npos + 1 wraps to 0 and the search finds nothing; the check above has then
  // already failed.
  EXPECT_EQ(err.find("Failed to save settings", err.find("Failed to save settings") + 1), std::string::npos)
      << "said once: " << err;
}

// A FIFO as the settings file made the window wait for ever at its first
// read: it is taken as no file, with a line at the read and at the write.
TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsTakenAsNone)
{
  // mkfifo() and stat() take bytes, so the name is converted to the encoding of the file system.
  const QByteArray file = QFile::encodeName(settingsFile());
  ASSERT_EQ(mkfifo(file.constData(), 0600), 0);
  testing::internal::CaptureStderr();
  // Starts at -1 so that the default of 0 checked below must have been read from the box.
  int delay = -1;
  const int status = startUp({"--timesteps", "1"},
                             [&delay](MainWindow& w)
                             {
    delay = w.ui().spinBoxDelay->value();
    w.close();
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(delay, 0);
  // The read and the write report share this beginning and differ in their endings, so each is
  // looked for separately.
  const std::string line = "Settings file '" + file.toStdString() + "' is not a regular file: ";
  EXPECT_NE(err.find(line + "the defaults are used.\n"), std::string::npos) << err;
  EXPECT_NE(err.find(line + "the settings are not saved.\n"), std::string::npos) << err;
  struct stat info;
  ASSERT_EQ(stat(file.constData(), &info), 0);
  // The FIFO must still be there afterwards: a save that replaced it with a regular file would
  // pass the other checks.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SettingsTest, ScriptModeReadsTheFileAndNeverWritesIt)
{
  writeSettings(settingsFile(), {{"Simulation/delay", 20}});
  // Called on the spot, so that the QFile is closed again before the program starts.
  const QByteArray before = [&]
  {
    QFile f(settingsFile());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  int delay = -1;
  // The callback does not close the window: the script run finishes by itself after two steps.
  const int status = startUp({"--script", "--quiet", "--timesteps", "2"},
                             [&delay](MainWindow& w) { delay = w.ui().spinBoxDelay->value(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(delay, 20);
  QFile f(settingsFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compares bytes, not values, so saving the same settings in another order or layout would be
  // noticed as well.
  EXPECT_EQ(f.readAll(), before);
}

// The main window and the view each have a help button. Both carry the help text as their tool tip
// and show one shared window, which exists from the start but stays hidden until asked for.
TEST_F(SettingsTest, HelpTextListsTheShortcutsAndBothHelpButtonsShowTheOneWindow)
{
  startUp({"--timesteps", "1"},
          [this](MainWindow& w)
          {
    Ui_MainWindowClass& ui = w.ui();
    const QString help = ui.pushButtonHelp->toolTip();
    ASSERT_TRUE(help.startsWith("=== Keyboard Shortcuts ===\n\nGraphics Windows:\nRight-click + drag: Pan camera\n"));
    EXPECT_FALSE(help.endsWith("\n"));
    // 14 is the length of the searched heading with its two line breaks, so the text starts at the
    // first shortcut.
    const QString shortcuts = help.mid(help.indexOf("\nAll Windows:\n") + 14);
    const QStringList lines = shortcuts.split('\n');
    // The count depends on the text not ending in a line break, as checked above; split() would
    // otherwise add an empty last line.
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[0].toStdString(), "space: ");
    EXPECT_EQ(lines[1].toStdString(), "a: Toggle drawing of agents");
    EXPECT_EQ(lines[16].toStdString(), "d: Dump all computation grids to a file");
    EXPECT_EQ(lines[18].toStdString(), "q: Quit application");
    EXPECT_EQ(lines[31].toStdString(), "-: Decrease slice");
    QPushButton* viewHelp = child<QPushButton>(view(w), "pushButtonHelp");
    EXPECT_EQ(viewHelp->toolTip(), help);

    HelpWindow* window = helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getText(), help);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ui.pushButtonHelp->isEnabled());
    ui.pushButtonHelp->click();
    EXPECT_TRUE(window->isVisible());
    // Hidden again so that the view's button has to show the window itself.
    window->hide();
    QTest::mouseClick(viewHelp, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(helpWindow(), window) << "one help window";
    EXPECT_EQ(window->size(), QSize(474, 745));
    EXPECT_EQ(window->windowTitle().toStdString(), "Help");
    QPlainTextEdit* text = child<QPlainTextEdit>(*window, "plainTextEditHelp");
    EXPECT_TRUE(text->isReadOnly());
    showAndExpose(*window);
    QTest::keyClicks(text, "typed");
    EXPECT_EQ(window->getText(), help) << "the user cannot edit it";
    saveScreenshot(window->grab().toImage(), "help-window");
    w.close();
  });
}

// A focused slider, spin box, combo box or tree takes the arrow keys as it
// does anywhere; with the view or a button focused they move the view's
// selected compartment.
TEST_F(SettingsTest, ArrowKeysGoToTheFocusedControlThatUsesThem)
{
  // The threshold slider is enabled with the border drawn.
  const int status = startUp({"--timesteps", "100", "--border"},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    GLWindow& glWindow = view(w);
    showAndExpose(glWindow);
    // Emitting the view's signal selects row 50, column 50, a place well inside the grid from
    // which any stray arrow key would show.
    emit glWindow.updateSelection(50, 50);
    // The spin box has to be on the current page of its tool box, or it could not take the focus.
    // The same goes for the slider below.
    ui.toolBoxSimulation->setCurrentWidget(ui.tabSimulation);
    pressOn(ui.spinBoxDelay, Qt::Key_Up);
    // One arrow press moves the delay by 10, the box's step, and the slot passes it on to the
    // simulation.
    EXPECT_EQ(ui.spinBoxDelay->value(), 10);
    EXPECT_EQ(simulation(w).getDelay(), 10);
    ui.toolBoxVisualization->setCurrentWidget(ui.tabVisualization);
    settle();
    pressOn(ui.horizontalSliderGranulomaBorderThreshold, Qt::Key_Right);
    EXPECT_EQ(ui.horizontalSliderGranulomaBorderThreshold->value(), 11);
    // The slider went from 10 to 11, and 11 steps of 0.05 give 0.55; the float literal matches the
    // precision of the stored threshold.
    EXPECT_EQ(simulation(w).getModelSimulation().getAreaThresholdTNF(), 0.55f);
    ui.pushButtonShowParams->click();
    QTreeView* tree = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == "Parameter Window")
        tree = top->findChild<QTreeView*>("treeView");
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree->window()));
    const QModelIndex first = tree->model()->index(0, 0);
    tree->setCurrentIndex(first);
    pressOn(tree, Qt::Key_Down);
    // indexBelow() gives the next row as displayed, whether it is a child of the first or its
    // sibling.
    EXPECT_EQ(tree->currentIndex(), tree->indexBelow(first));
    // Up, Right and Down have each gone to a control by now, and the selection has not moved.
    EXPECT_EQ(glWindow._selectedRow, 50);
    EXPECT_EQ(glWindow._selectedCol, 50);

    pressOn(child<QWidget>(glWindow, "glWidget"), Qt::Key_Right);
    EXPECT_EQ(glWindow._selectedCol, 51);
    pressOn(ui.pushButtonHelp, Qt::Key_Left);
    EXPECT_EQ(glWindow._selectedCol, 50);
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// Keys are sent to the view's window while the controls they work sit in the main window, so each
// check shows that a shortcut reaches across windows. The callback ends the session with "q" in
// place of close().
TEST_F(SettingsTest, ShortcutsWorkFromTheActiveOpenGLWindow)
{
  const int status = startUp({"--timesteps", "100"},
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    GLWindow& glWindow = view(w);
    showAndExpose(glWindow);

    const bool agents = ui.checkBoxDrawAgents->isChecked();
    press(&glWindow, QKeySequence("a"));
    EXPECT_NE(ui.checkBoxDrawAgents->isChecked(), agents) << "\"a\" toggles the main window's box";

    // Set before the spy is created, so that this change is not counted as one made by the key.
    ui.comboBoxScalarColoring->setCurrentIndex(0);
    QSignalSpy coloring(ui.comboBoxScalarColoring, QOverload<int>::of(&QComboBox::currentIndexChanged));
    press(&glWindow, QKeySequence("1"));
    EXPECT_EQ(coloring.count(), 0) << "Rainbow already chosen: nothing runs";

    press(&glWindow, QKeySequence("Ctrl+Shift+g"));
    EXPECT_EQ(ui.comboBoxColorMapSource->currentText().toStdString(), "Glyphs");

    // The slice box steps within 0 ... 1 while its group is hidden.
    ui.spinBoxSlice->setValue(0);
    // Each key is pressed twice, the second time at the end of the range, to show that the box
    // stops there and does not wrap.
    press(&glWindow, QKeySequence("+"));
    EXPECT_EQ(ui.spinBoxSlice->value(), 1);
    press(&glWindow, QKeySequence("+"));
    EXPECT_EQ(ui.spinBoxSlice->value(), 1);
    press(&glWindow, QKeySequence("-"));
    press(&glWindow, QKeySequence("-"));
    EXPECT_EQ(ui.spinBoxSlice->value(), 0);

    // A disabled box ignores its key.
    ui.checkBoxDrawHeightPlot->setChecked(true);
    ASSERT_FALSE(ui.checkBoxDrawGlyphs->isEnabled());
    press(&glWindow, QKeySequence("g"));
    EXPECT_FALSE(ui.checkBoxDrawGlyphs->isChecked());
    ui.checkBoxDrawHeightPlot->setChecked(false);

    QSignalSpy twoD(&glWindow, &GLWindow::set2DView);
    press(&glWindow, QKeySequence("F1"));
    EXPECT_EQ(twoD.count(), 1) << "F1 re-emits set2DView()";

    // The arrow keys move the selected compartment, around the grid's edge.
    emit glWindow.updateSelection(99, 0);
    press(&glWindow, QKeySequence("up"));
    EXPECT_EQ(glWindow._selectedRow, 0);
    press(&glWindow, QKeySequence("left"));
    EXPECT_EQ(glWindow._selectedCol, 99);
    press(&glWindow, QKeySequence("down"));
    press(&glWindow, QKeySequence("right"));
    EXPECT_EQ(glWindow._selectedRow, 99);
    EXPECT_EQ(glWindow._selectedCol, 0);

    press(&glWindow, QKeySequence("Ctrl+p"));
    QWidget* params = nullptr;
    // Hidden top-level widgets are listed too, so visibility is tested along with the title.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == "Parameter Window")
        params = top;
    EXPECT_NE(params, nullptr) << "Ctrl+p shows the parameter editor";

    // "q" closes every window; the program ends with status 0.
    press(&glWindow, QKeySequence("q"));
  });
  EXPECT_EQ(status, 0);
  // The parameter window was open when "q" was pressed, so this covers windows besides the main
  // one and the view.
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
}
