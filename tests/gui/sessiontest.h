#ifndef YB_TESTS_GUI_SESSIONTEST_H
#define YB_TESTS_GUI_SESSIONTEST_H

#include "model/stats/ybstatus.h"
#include "tests/gui/startuptest.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ColorMap;
class GLWindow;
class Params;
class QComboBox;

// A window session of either program as its users start it: the program's
// own start-up on the shipped parameters, on a small grid, with the windows
// it shows and driven by clicks and keys. What the session checks is in
// runSession; the helpers read what the windows show.
class SessionTest : public StartupTest
{
protected:
  SessionTest();
  ~SessionTest() override;

  // Start-up on a grid of side x side (the parameter set that a fresh
  // process of that size makes; restored after the test).
  int startUpOn(int side, std::vector<std::string> options, const std::function<void(MainWindow&)>& drive);

  // A whole session, from the first steps to the close: a colour map
  // changed, the colour bar and its labels, a state saved and loaded while
  // the run goes on, the outcome text, each as the windows show them. The
  // step saved and loaded and the last one shown are kept.
  void runSession(MainWindow& w);
  // The whole session in window mode with a statistics row at every step,
  // closed at its end with status 0; the rows' steps read from the first
  // to the last step before the load, then from the loaded step to the last
  // step shown, each once.
  void runWholeSession();

  // The colour bar under the view.
  static QImage colourBar(GLWindow& view);
  // The view's window as the screen shows it, raised over the others.
  static QImage viewOnScreen(GLWindow& view);
  // Whether the bar shows the map: each bin's colour in its column.
  static ::testing::AssertionResult barShowsMap(const QImage& bar, const ColorMap& map);
  // The five labels around the bar, labelLegend1 to labelLegend5, one
  // blank between two.
  static std::string legendLabels(GLWindow& view);
  // The five label texts of the range min to max, as legendLabels gives them.
  static std::string legendOf(double min, double max);
  // Every row of the statistics panel, "name: value", in row order.
  static std::vector<std::string> statisticsTexts(MainWindow& w);
  // Whether two frames are the same, pixel for pixel.
  static ::testing::AssertionResult sameImage(const QImage& a, const QImage& b);
  // A frame of the view, without the time text (its run-time clock moves).
  static QImage viewFrame(GLWindow& view);
  // The band of a view frame that holds the outcome text.
  static QImage outcomeBand(const QImage& frame);
  // The outcome band of a frame drawn with the two given statuses.
  static QImage outcomeBandWith(GLWindow& view, YbStatus first, YbStatus second);
  // A key on the main window, made the active one, as a person presses it.
  static void press(MainWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Clicks the run button, waits until the shown step reaches step, and,
  // when pause is set, clicks it again.
  static void runUntil(MainWindow& w, int step, bool pause);
  // Moves a combo box to position index with the arrow keys.
  static void chooseByKeys(QComboBox* combo, int index);

  QString path(const QString& name) const { return _dir.filePath(name); }

  std::unique_ptr<Params> _saved;
  QTemporaryDir _dir;
  int _savedAt = -1;
  int _lastShown = -1;
};

#endif
