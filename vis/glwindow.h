#ifndef YB_VIS_GLWINDOW_H
#define YB_VIS_GLWINDOW_H

#include "model/stats/ybstatus.h"
#include "ui_glwindow.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

class Agent;
class ColorMap;
class GLScene;
class YbGrid;
class YbSimulation;
class QTreeWidget;
class QTreeWidgetItem;

// The window of the grid view: the view with the colour bar and its five
// value labels under it, and a Help button. Over the layers it writes the
// simulated and wall-clock time, the two outcome statuses, a length legend
// and, during a left drag, the measure line with its length. It owns the
// "Agent Information" window (a top-level tree, shown while a compartment
// is selected). GUI thread only; the display copy is read under its lock.
class GLWindow : public QWidget
{
  Q_OBJECT

public:
  GLWindow(GLScene* scene, int width, int height, QWidget* parent = nullptr);
  ~GLWindow() override;

  // One complete frame of the view, texts included, shown or hidden.
  QImage grabFrameBuffer();
  // Runs work with the view's GL context current (made first if the view
  // has never drawn), for GL objects made or released outside a paint.
  void inViewContext(const std::function<void()>& work);
  // Resizes the window so that the view gets width x height.
  void resizeGLWidget(int width, int height);
  void printDistanceLegend();
  void printOutcome(int x);
  void displayMeasureLine();
  // The one-line summary of an agent in the compartment overlay: its id,
  // and for a macrophage its state, flags and bound-receptor ratios; empty
  // for null.
  QString getAgentStr(const Agent* agent) const;

  // The id of the agent the selection follows, -1 for none (ids are
  // unsigned 64-bit; they count up from 0, far below the sign bit).
  std::int64_t _trackedAgentId;
  Ui_GLWindowClass _ui;
  GLScene* _pScene;
  int _selectedRow;
  int _selectedCol;
  YbStatus _outcomeStatus[2];
  bool _printTime;
  bool _printOutcome;
  bool _printLengthScale;
  QTreeWidget* _pAgentInfoTree;
  bool _quitOnClose;

signals:
  void updateSelection(int row, int col);
  void disableSliceSelection();
  void enableSliceSelection();
  void setSlice(int slice);
  void set2DView();
  void updateView();
  void updateGL();
  void closing();
  void showHelp();

public slots:
  void setColorMap(ColorMap* pCurrentColorMap);
  void updateWindow();
  void updateColorMapLabels(float min, float max);
  void toggleFullScreen();
  void updateSelectedCellStats();
  void selectCell(int row, int col);
  void moveSelectionLeft();
  void moveSelectionRight();
  void moveSelectionUp();
  void moveSelectionDown();
  void visualize();
  void printText();
  void setPrintTime(bool value);
  void setPrintOutcome(bool value);
  void setPrintLengthScale(bool value);
  void resetCamera();
  void set3DView();

protected slots:
  void updateTracking(QTreeWidgetItem* item);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void setLegendLabelsVisible(bool visible);
  // Moves the selection to the tracked agent's compartment (asking for
  // slice 1), when the agent is still in one of the four cell lists.
  void followTrackedAgent(const YbSimulation& sim);
  void drawCompartmentOverlay(const YbGrid& grid);

  // Set while printText runs: only then is the compartment overlay drawn.
  bool _overlayPending;
};

#endif
