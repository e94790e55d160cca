#ifndef YB_GUI_WINDOW_MAINWINDOW_H
#define YB_GUI_WINDOW_MAINWINDOW_H

#include "app/run/runcontrol.h"
#include "gui/common/helpwindow.h"
#include "model/core/edition.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QMainWindow>

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <vector>

class AgentHistogram;
class AgentsWidget;
class ColorMap;
class GLWindow;
class GraphController;
class MainInterface;
class QCloseEvent;
class StatWidget;
class QComboBox;
class ScalarDataset;
class ScalarGrid;
class ScalarNormalizer;
class Snapshot;
struct SettingKey;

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
  // "Agents" and deleted with the window; resW x resH is the view's size.
  // paramTree is the run's parameter file (copied), from which the
  // simulator's drug records are read again after a saved state is loaded.
  MainWindow(MainInterface* itfc, AgentsWidget* agentsWidget, QWidget* paramWindow, const QDir& paramDir, int resW,
             int resH, const boost::property_tree::ptree& paramTree, QWidget* parent = nullptr);
  ~MainWindow() override;

  static MainWindow* _pMainWindow;

  RunControl& getRunControl() { return _runControl; }
  MainInterface* getInterface() const { return _pItfc; }
  GLWindow* getGLWindow() const { return _pGLWindow; }
  AgentHistogram* getAgentHistogram() const { return _pAgentHistogram; }
  GraphController* getGraphController() const { return _pGraphController; }
  Ui_MainWindowClass& ui() { return _ui; }

  // Shows the OpenGL window.
  virtual void showGraphics();
  // Ownership of the snapshot passes to the window.
  void setSnapshot(Snapshot* snapshot) { _runControl.setSnapshot(snapshot); }
  void setQuitOnStop(bool on) { _runControl.setQuitOnStop(on); }
  // The border slider's threshold (slider / 20, in single precision), which
  // the model's TNF area threshold follows.
  double getGranulomaThreshold() const
  {
    return static_cast<double>(static_cast<float>(_ui.horizontalSliderGranulomaBorderThreshold->value()) / 20.0f);
  }

  // A new dataset for index (0 ... 63), owned by the caller; null, with a
  // message naming caller, for any other index.
  ScalarDataset* getNewScalarDataset(int index, std::string caller);
  // Appends the 64 dataset names to combo in index order.
  void initComboAllScalars(QComboBox*& combo);
  static void getScalarDataSetNames(std::string& names);
  // The keys of the settings file's "ColorMap" group (defined in each
  // edition's gui/window wing); none in the legacy edition, which keeps no
  // such group.
  static std::vector<SettingKey> colorMapSettingKeys(const Ui_MainWindowClass& ui);

  // The glyph types of the glyph page, in its order.
  static const QString _GLYPH_HEDGEHOG;
  static const QString _GLYPH_CONE;
  static const QString _GLYPH_ARROW;
  static const QString _GLYPH_TEXTURE;

signals:
  void updateGL();
  void updateSelectedCellStats();
  // Every replacement of the colour map the colour page edits.
  void updateColorMap(ColorMap* pColorMap);
  void updateColorMapLabels(float min, float max);
  void reStratify();

public slots:
  // The GUI settings file: written once after window mode's event loop,
  // read once by the constructor.
  void saveSettings() const;
  void loadSettings();
  // Shortcut targets: the colour-map source and the map of the chosen source.
  void selectSmokeColorMap() { _ui.comboBoxColorMapSource->setCurrentIndex(0); }
  void selectGlyphsColorMap() { _ui.comboBoxColorMapSource->setCurrentIndex(1); }
  void selectIsolinesColorMap() { _ui.comboBoxColorMapSource->setCurrentIndex(2); }
  void selectHeightPlotColorMap() { _ui.comboBoxColorMapSource->setCurrentIndex(3); }
  void selectColorMap0() { _ui.comboBoxScalarColoring->setCurrentIndex(0); }
  void selectColorMap1() { _ui.comboBoxScalarColoring->setCurrentIndex(1); }
  void selectColorMap2() { _ui.comboBoxScalarColoring->setCurrentIndex(2); }
  void selectColorMap3() { _ui.comboBoxScalarColoring->setCurrentIndex(3); }
  void selectColorMap4() { _ui.comboBoxScalarColoring->setCurrentIndex(4); }

  void toggleAnimation();
  void stop() { _runControl.stop(); }
  void updateViews() { _runControl.updateViews(); }

  // View controls (mainwindow_view.cpp): each writes the layers of the
  // interface and redraws; the border threshold also reaches both copies.
  void updateHeightMinMax();
  void rescaleHeightRequest();
  void updateIsolinesSettings();
  void updateHeightPlotSettings();
  void setGlyph(const QString& name);
  void updateGranulomaSettings();
  void setSlice(int slice);

  // Colour page (mainwindow_colormap.cpp): the colour map, colour settings
  // and mapping method of the layer chosen as colour-map source.
  void setColorMap(int type);
  void setMappingMethod(int method);
  void updateColorMap();
  void updateColorMapLabels();
  void rescaleRequest();

  // Outcome page (mainwindow_outcome.cpp): shows the chosen test of the
  // display copy; sets it in both copies.
  void updateOutcomeSettings();
  void updateOutcomeParameters();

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
  void on_comboBoxColorMapSource_currentIndexChanged(int index);
  void on_comboBoxSmokeDataset_currentIndexChanged(int index);
  void on_comboBoxGlyphScalarDataset_currentIndexChanged(int index);
  void on_comboBoxGlyphScalarDatasetForVectorGlyphGrid_currentIndexChanged(int index);
  void on_doubleSpinBoxGlyphScaling_valueChanged(double value);
  void on_checkBoxDrawAgents_toggled(bool on);
  void on_checkBoxDrawSmoke_toggled(bool on);
  void on_checkBoxDrawGlyphs_toggled(bool on);
  void on_checkBoxDrawIsolines_toggled(bool on);
  void on_checkBoxDrawHeightPlot_toggled(bool on);
  void on_checkBoxBlend_toggled(bool on);
  // The view's three texts.
  void on_checkBoxDrawTime_toggled(bool on);
  void on_checkBoxDrawOutcomes_toggled(bool on);
  void on_checkBoxDrawLengthScale_toggled(bool on);
  void on_checkBoxGlyphClamping_toggled(bool on);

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

private:
  void initSimulationTab();
  // Application-wide shortcuts (any window of the program active), each
  // with its line in the help text.
  void initShortcuts();
  void defineShortcut(const QString& key, const QObject* receiver, const char* member, const QString& description,
                      QString& helpText);
  // Page set-ups of the view, colour and outcome controls, in the
  // constructor's order.
  void initVisualizationTab();
  void initOutcomeTab();
  void initColorMapTab();
  void initSmokeTab();
  void initGlyphsTab();
  void initIsolinesTab();
  void initHeightTab();
  void enableDependentControls();
  void setBlendControlsEnabled(bool on);
  // A new dataset of index for a layer (none for an invalid index: the
  // layer keeps its own), then the grids re-evaluated; source is the
  // colour-map source that shows the layer.
  void replaceLayerDataset(int index, const char* caller, void (MainInterface::*set)(ScalarDataset*), int source);
  // The isoline labels: the two sliders' levels in dataset units.
  void showIsolineRange();
  // The colour controls into map (offsets, alpha, bins, reverse).
  void applyColorControls(ColorMap& map) const;
  void setOutcomeWidgetsEnabled(bool on);
  // Titles and button text of a new run state.
  void showStatus(SimStatus status);
  // Steps of the refresh that belong to the windows (under the display lock).
  void refreshViews(int timeStep);
  void showStopped();
  // The outcome statuses of the display copy into the view.
  void updateWindowStatus();
  void readIntervals();
  // A failed run in window mode: the error in a box.
  void reportFailure();

  Ui_MainWindowClass _ui;
  MainInterface* _pItfc;
  AgentHistogram* _pAgentHistogram;
  GraphController* _pGraphController;
  GLWindow* _pGLWindow;
  QWidget* _pParamWindow;
  StatWidget* _pStatWidget;
  AgentsWidget* _pAgentsWidget;
  // What the colour page edits, not owned: the source layer's map,
  // normaliser and the grid a rescale takes its range from.
  ColorMap* _pColorMap;
  ScalarNormalizer* _pNormalizer;
  ScalarGrid* _pScalarGrid;
  QDir _paramDir;
  boost::property_tree::ptree _paramTree;
  RunControl _runControl;
  HelpWindow _helpWindow;
};

#endif
