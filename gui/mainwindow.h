#ifndef YB_GUI_MAINWINDOW_H
#define YB_GUI_MAINWINDOW_H

#include "app/runcontrol.h"
#include "gui/mainwindowstandins.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QMainWindow>

#include <boost/property_tree/ptree.hpp>

#include <string>

class GraphController;
class MainInterface;
class QCloseEvent;
class StatWidget;
class QComboBox;
class ScalarDataset;
class Snapshot;

// The control window of the interactive program: it owns the run control
// (run state, display lock, refresh, periodic outputs) and the windows over
// the display copy, and carries the run, output and view controls.
//
// The run state changes only through the run control; the window follows it
// with the view's title, the run button's text and the controls that only a
// stopped run may change (seed, diffusion method). Each published display
// copy is refreshed once, through the run control, which calls the window's
// view refresh under the display lock.
class MainWindow : public QMainWindow
{
  Q_OBJECT

public:
  // itfc and paramWindow are not owned; agentsWidget is placed in the page
  // "Agents" and deleted with the window; resW x resH is the view's size;
  // paramTree is copied.
  MainWindow(MainInterface* itfc, QWidget* agentsWidget, QWidget* paramWindow, const QDir& paramDir, int resW, int resH,
             const boost::property_tree::ptree& paramTree, QWidget* parent = nullptr);
  ~MainWindow() override;

  static MainWindow* _pMainWindow;

  RunControl& getRunControl() { return _runControl; }
  MainInterface* getInterface() const { return _pItfc; }
  QWidget* getGLWindow() const { return _pGLWindow; }
  Ui_MainWindowClass& ui() { return _ui; }

  // Shows the OpenGL window.
  virtual void showGraphics();
  // Ownership of the snapshot passes to the window.
  void setSnapshot(Snapshot* snapshot) { _runControl.setSnapshot(snapshot); }
  void setQuitOnStop(bool on) { _runControl.setQuitOnStop(on); }

  // A new dataset for index (0 ... 63), owned by the caller; null, with a
  // message naming caller, for any other index.
  ScalarDataset* getNewScalarDataset(int index, std::string caller);
  // Appends the 64 dataset names to combo in index order.
  void initComboAllScalars(QComboBox*& combo);
  static void getScalarDataSetNames(std::string& names);

signals:
  void updateGL();
  void updateSelectedCellStats();
  void reStratify();

public slots:
  void toggleAnimation();
  void stop() { _runControl.stop(); }
  void updateViews() { _runControl.updateViews(); }

protected slots:
  void update() { _runControl.update(); }
  void on_checkBoxStopDays_toggled(bool checked);
  void on_spinBoxStopTime_valueChanged(int steps);
  void on_spinBoxStopDays_valueChanged(int days);
  void on_checkBoxStopClearance_toggled(bool checked);
  void on_pushButtonShowParams_clicked();
  void on_actionShowParameters_triggered();
  void on_comboBoxDiffusion_currentIndexChanged(int index);
  void on_spinBoxDelay_valueChanged(int ms);
  void on_spinBoxSeed_valueChanged(int seed);
  void on_agentHistButton_clicked(bool checked);
  void on_comboBoxSmokeDataset_currentIndexChanged(int index);

protected:
  void closeEvent(QCloseEvent* event) override;

  // The output page (mainwindow_output.cpp): saved states, pictures, grid
  // dumps and the folder of the periodic outputs. File failures are critical
  // boxes titled "Vantor"; a cancelled dialog changes nothing.
public:
  // Loads a saved state (pausing a running run) and shows its seed and
  // diffusion method without setting them again. Throws the run control's
  // errors; the model and the views then stay as they were.
  void loadState(std::string fileName);
  // The periodic picture of a time step into the output folder.
  virtual void takePicture(int timeStep);
public slots:
  // Saving or loading pauses a running run and leaves it paused.
  void saveState();
  void loadState();
  virtual void takePictureSnapshot();
  void dumpGrids();
protected slots:
  void on_groupBoxOutput_toggled(bool checked);

private:
  void initOutputTab();
  // Application-wide keys (mainwindow_shortcuts.cpp).
  void defineShortcut(QString key, const QObject* receiver, const char* member, QString description, QString& helpText);
  void initShortcuts();

private:
  void initSimulationTab();
  void initSmokeTab();
  void enableDependentControls();
  // Titles and button text of a new run state.
  void showStatus(SimStatus status);
  // Steps of the refresh that belong to the windows (under the display lock).
  void refreshViews(int timeStep);
  void showStopped();
  void updateWindowStatus();
  void readIntervals();
  // A failed run in window mode: the error in a box.
  void reportFailure();

  Ui_MainWindowClass _ui;
  MainInterface* _pItfc;
  StandInAgentHistogram* _pAgentHistogram;
  GraphController* _pGraphController;
  StandInGLWindow* _pGLWindow;
  QWidget* _pParamWindow;
  StatWidget* _pStatWidget;
  QWidget* _pAgentsWidget;
  QDir _paramDir;
  boost::property_tree::ptree _paramTree;
  RunControl _runControl;
};

#endif
