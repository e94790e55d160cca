#ifndef YB_GUI_AGENTHISTOGRAM_H
#define YB_GUI_AGENTHISTOGRAM_H

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <vector>

class Agent;
class DisplayCopy;
class QProgressBar;
class QwtPlotCurve;
class QwtPlotItem;
class Ui_AgentHistogram;

// The spread of one agent property over the macrophages and T cells of the
// display copy that pass the window's own filter (the agent display panel's
// choices): for every property of the agent walk a histogram of equal
// buckets between the smallest and the largest value found, recomputed from
// the display copy by each updatePlot(); the legend entry clicked last picks
// the property shown.
class AgentHistogram : public QMainWindow
{
  Q_OBJECT

public:
  static constexpr int MAX_BUCKETS = 10000;
  // The macrophage filter: by macrophage state and by filter index, as the
  // agent layer's.
  static constexpr int MAC_STATES_COUNT = 9;
  static constexpr int MAC_FILTERS_COUNT = 5;

  explicit AgentHistogram(const DisplayCopy& sim, QWidget* parent = nullptr);
  ~AgentHistogram() override;

  // Renders the plot (no title, no legend) at the window's size and writes
  // it, its format from the name's suffix (".png" added to a name without
  // one, gui/plotpicture.h); a failure is shown in a box.
  void savePicture(const QString& fileName);

  // Per property, in the agent walk's order (empty until a scan found an
  // agent): the curves, bucket positions and counts, and the range of the
  // last scan.
  const std::vector<QwtPlotCurve*>& getCurves() const { return _curves; }
  const std::vector<double>& getPositions(std::size_t property) const { return _xData[property]; }
  const std::vector<double>& getCounts(std::size_t property) const { return _yData[property]; }
  double getMinValue(std::size_t property) const { return _minValues[property]; }
  double getMaxValue(std::size_t property) const { return _maxValues[property]; }
  std::uint64_t getBucketCount() const { return _nBuckets; }

signals:
  void closing(bool shown);

public slots:
  // Sets the bucket count (clamped to 1 .. MAX_BUCKETS) and recomputes.
  void updatePlot(int nBuckets);
  // Recomputes every histogram from the display copy, under its lock.
  void updatePlot();
  // agentType 0: the macrophage filter of state (0 .. 8) and filter index
  // (0 .. 4); other values are ignored. 2, 3, 4: the Tgam, Tcyt, Treg flag,
  // enabled only with secondaryState 0. Recomputes unless hidden.
  void setAgentFilter(int agentType, int state, int secondaryState, bool enabled);

private slots:
  void on_actionSave_triggered();
  void showCurve(QwtPlotItem* item);
  void legendClicked(const QVariant& itemInfo, int index);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  friend class MinMaxAgentPropVisitor;
  friend class HistogramAgentPropVisitor;

  bool passesFilter(const Agent& agent) const;
  // Walks the four lists with the visitor, setting the progress after each
  // list from firstProgress in steps of 10.
  template <class Visitor>
  void scanAgents(Visitor& visitor, int firstProgress);
  void resetBuckets();
  void addProperty(const char* name, const char* description);
  void setProgress(int value);

  QProgressBar* _progressBar;
  std::uint64_t _nBuckets;
  bool _macFilter[MAC_STATES_COUNT][MAC_FILTERS_COUNT];
  bool _tgamFilter;
  bool _tcytFilter;
  bool _tregFilter;
  std::vector<QwtPlotCurve*> _curves;
  std::vector<std::vector<double>> _xData;
  std::vector<std::vector<double>> _yData;
  std::vector<double> _minValues;
  std::vector<double> _maxValues;
  const DisplayCopy& _sim;
  Ui_AgentHistogram* _ui;
};

#endif
