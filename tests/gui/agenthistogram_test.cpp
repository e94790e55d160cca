// The agent histogram window as a person uses it: a shown window over a
// display copy with a few agents, buckets read per property, the filter of
// the agent display panel, legend clicks and saved pictures.
#include "gui/agenthistogram.h"
#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ybsimulation.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/guitest.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/statsfill.h"
#include "vis/agentsvisualizationbase.h"
#include "vis/displaycopy.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QProgressBar>
#include <QRecursiveMutex>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <limits>
#include <functional>
#include <numeric>
#include <sstream>

namespace
{
// The largest finite double, which the histogram is expected to give as minimum and as bucket
// positions when no agent was counted.
const double LARGEST = std::numeric_limits<double>::max();

// A display copy of its own: an empty 100 x 100 model whose lists the tests fill.
class TestDisplay : public DisplayCopy
{
public:
  TestDisplay() : _sim(Pos2D(100, 100), 2, ModelSwitches{}, 10, 10, 10) {}
  void lock() const override { _mutex.lock(); }
  void unlock() const override { _mutex.unlock(); }
  const YbSimulation& getDisplaySimulation() const override { return _sim; }
  int getDisplayTime() const override { return 0; }

  // Public so that the fixture can put agents straight into the lists the histogram reads through
  // getDisplaySimulation().
  YbSimulation _sim;
  // Recursive, so one thread may take the lock again while holding it; mutable, because lock() and
  // unlock() are const.
  mutable QRecursiveMutex _mutex;
};

// Fixture with one display copy and one hidden histogram on it. Tests put agents into the copy's
// lists, call updatePlot() and read the result per property; property() turns a curve title into
// the index that the getters take.
class AgentHistogramTest : public GuiTest
{
public:
  AgentHistogramTest() : _histogram(_display) {}

  // The lists hold plain pointers, so the agents are deleted before the lists are emptied. Tables
  // of cases call this first, so that no agent of one case is counted in the next.
  void clearAgents()
  {
    YbSimulation& sim = _display._sim;
    for (Mac* a : sim.getMacList())
      delete a;
    for (Tgam* a : sim.getTgamList())
      delete a;
    for (Tcyt* a : sim.getTcytList())
      delete a;
    for (Treg* a : sim.getTregList())
      delete a;
    sim.getMacList().clear();
    sim.getTgamList().clear();
    sim.getTcytList().clear();
    sim.getTregList().clear();
  }

  // Builds a Mac with the state and flags the filter looks at. The tests pass -1 as deactivation
  // for a Mac that is not deactivated and a number such as 12 for one that is.
  Mac* addMac(Mac::State state, bool nfkb, bool stat1, int deactivation, double ratio = 1.0)
  {
    auto* mac =
        new Mac(0, Pos2D(1, 1), state, 0.0, nfkb, stat1, ModelSwitches{}, 0, 0, 0, _display._sim.getCurrentGrid());
    // The two flags come in the opposite order here: stat1 before nfkb, while the constructor
    // above takes nfkb first. Swapping them would only show in cases where the flags differ.
    mac->setDeactivationVariables(stat1, nfkb, 0, 0, 0, 0, 0, 0, deactivation);
    mac->setM1M2Ratio(ratio);
    _display._sim.getMacList().push_back(mac);
    return mac;
  }
  // The ratio is the value the tests control freely: it comes back as the property "M1M2Ratio",
  // which the bucket tests read.
  void addTgam(double ratio)
  {
    auto* t = new Tgam(0, Pos2D(2, 2), Tgam::TGAM_ACTIVE, false, false);
    t->setM1M2Ratio(ratio);
    _display._sim.getTgamList().push_back(t);
  }
  void addTcyt() { _display._sim.getTcytList().push_back(new Tcyt(0, Pos2D(3, 3), Tcyt::TCYT_ACTIVE, false, false)); }
  void addTreg() { _display._sim.getTregList().push_back(new Treg(0, Pos2D(4, 4), Treg::TREG_ACTIVE)); }

  // Searches the curves by title. The curves exist only once an updatePlot() has counted an agent,
  // so calling this earlier records a failure and returns 0.
  std::size_t property(const char* name) const
  {
    for (std::size_t i = 0; i < _histogram.getCurves().size(); ++i)
      if (_histogram.getCurves()[i]->title().text() == QLatin1String(name))
        return i;
    ADD_FAILURE() << "no property " << name;
    return 0;
  }
  // Agents counted for the last recomputation.
  double counted() const
  {
    // A counted agent lands in one bucket of each property with a finite value, so the buckets of
    // one property add up to the number of agents. The distance suits this because the tests never
    // make it NaN or infinite.
    const std::vector<double>& c = _histogram.getCounts(property("DistanceFromCenter"));
    return std::accumulate(c.begin(), c.end(), 0.0);
  }
  // Goes from the curve to its legend label through Qwt's item info, the key under which the
  // legend files its widgets. The result is null if the legend has no label for that curve.
  QwtLegendLabel* entry(std::size_t i) const
  {
    auto* legend = qobject_cast<QwtLegend*>(_histogram.findChild<QwtPlot*>("centralwidget")->legend());
    QwtPlot* plot = _histogram.findChild<QwtPlot*>("centralwidget");
    return qobject_cast<QwtLegendLabel*>(legend->legendWidget(plot->itemToInfo(_histogram.getCurves()[i])));
  }

  // Members are built in this order and destroyed in reverse: the parameters exist before the
  // simulation inside _display is constructed, and _display outlives the histogram that was given
  // a reference to it.
  statsfill::ParameterSet _params;
  TestDisplay _display;
  AgentHistogram _histogram;
};

TEST_F(AgentHistogramTest, WindowIsTheDesignedOne)
{
  EXPECT_TRUE(_histogram.isHidden());
  EXPECT_EQ(_histogram.objectName(), "AgentHistogram");
  EXPECT_EQ(_histogram.size(), QSize(640, 480));
  EXPECT_EQ(_histogram.windowTitle(), "Agent Histogram");
  auto* save = child<QAction>(_histogram, "actionSave");
  auto* legend = child<QAction>(_histogram, "actionLegend");
  auto* bar = child<QToolBar>(_histogram, "toolBar");
  ASSERT_TRUE(save && legend && bar);
  EXPECT_EQ(save->text(), "Save");
  EXPECT_EQ(legend->text(), "Legend");
  EXPECT_TRUE(legend->isCheckable());
  EXPECT_FALSE(legend->isEnabled());
  EXPECT_FALSE(bar->isMovable());
  EXPECT_FALSE(bar->isFloatable());
  // Asserted, not just expected, because the lines below index the list up to 4.
  ASSERT_EQ(bar->actions().size(), 5);
  EXPECT_EQ(bar->actions()[0], save);
  EXPECT_EQ(bar->actions()[1], legend);
  EXPECT_TRUE(bar->actions()[2]->isSeparator());
  // Widgets added to a tool bar are wrapped in actions, so the spin box and the progress bar have
  // to be fetched back from theirs.
  auto* buckets = qobject_cast<QSpinBox*>(bar->widgetForAction(bar->actions()[3]));
  auto* progress = qobject_cast<QProgressBar*>(bar->widgetForAction(bar->actions()[4]));
  ASSERT_TRUE(buckets && progress);
  EXPECT_EQ(buckets->suffix(), " buckets");
  EXPECT_EQ(buckets->singleStep(), 5);
  EXPECT_EQ(buckets->value(), 10);
  EXPECT_EQ(buckets->minimum(), 1);
  EXPECT_EQ(buckets->maximum(), AgentHistogram::MAX_BUCKETS);
  EXPECT_EQ(progress->value(), 100);
  EXPECT_EQ(progress->parentWidget(), bar);
  EXPECT_TRUE(_histogram.findChild<QwtPlot*>("centralwidget")->title().isEmpty());
}

// Curves are made on demand: an update over an empty model leaves plot and legend empty, and the
// first one that counts an agent creates a curve per property, with a legend entry for each.
TEST_F(AgentHistogramTest, CurvesAppearWithTheFirstAgentCounted)
{
  _histogram.updatePlot();
  EXPECT_TRUE(_histogram.getCurves().empty());
  auto* legend = qobject_cast<QwtLegend*>(_histogram.findChild<QwtPlot*>("centralwidget")->legend());
  EXPECT_TRUE(legend->isEmpty());

  addTgam(0.5);
  QProgressBar* progress = _histogram.findChild<QProgressBar*>();
  QSignalSpy steps(progress, &QProgressBar::valueChanged);
  _histogram.updatePlot();
  QList<int> values;
  for (const QList<QVariant>& s : steps)
    values << s.at(0).toInt();
  // The bar stands at 100 before the update, so the reset to 0 is a change and is signalled too.
  // QProgressBar signals only changes, so the eleven values also show that no step is skipped.
  EXPECT_EQ(values, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  ASSERT_EQ(_histogram.getCurves().size(), 62u);
  for (std::size_t i = 0; i < 62; ++i)
  {
    // No curve is visible at first; one appears only after a click on its legend entry.
    EXPECT_FALSE(_histogram.getCurves()[i]->isVisible()) << i;
    EXPECT_EQ(_histogram.getCurves()[i]->style(), QwtPlotCurve::Sticks);
    ASSERT_NE(entry(i), nullptr);
  }
  EXPECT_EQ(_histogram.getCurves().front()->title().text(), "cumulativeBoundTGFB");
  const std::size_t ratio = property("M1M2Ratio");
  EXPECT_EQ(entry(ratio)->toolTip(), "surfBoundTNFR1 / max(surfBoundIL10R1, 1) - updated in ybsimulation");
  // Index 61 is the last of the 62 properties.
  EXPECT_EQ(entry(61)->toolTip(), "Distance from the grid center");
  EXPECT_EQ(entry(61)->data().title().text(), "DistanceFromCenter");
}

// Each case puts one agent into the model, applies some filter calls to a new histogram and
// compares the number of agents counted, which is 1 or 0.
TEST_F(AgentHistogramTest, FilterFollowsThePanelsChoices)
{
  struct Case
  {
    const char* what;
    std::function<void(AgentHistogramTest&)> agents;
    // Going by the cases, the first number picks the kind of agent: 0 Mac, 2 Tgam, 3 Tcyt, 4 Treg.
    // For a Mac the second is its state and the third one of the FILTER_ values. A Mac with
    // several flags counts while the filter of at least one of them is on; FILTER_OTHER concerns a
    // Mac with none, and FILTER_ENBL off overrides the flags.
    std::vector<std::array<int, 4>> filter;  // setAgentFilter calls (enabled as the 4th)
    double counted;
  };
  const std::vector<Case> cases = {
      {"Tcyt by its own flag", [](auto& t) { t.addTcyt(); }, {{2, 0, 0, 0}}, 1},
      {"Tcyt off", [](auto& t) { t.addTcyt(); }, {{3, 0, 0, 0}}, 0},
      {"Treg by its own flag", [](auto& t) { t.addTreg(); }, {{2, 0, 0, 0}, {3, 0, 0, 0}}, 1},
      {"Treg off", [](auto& t) { t.addTreg(); }, {{4, 0, 0, 0}}, 0},
      {"Tgam secondary state clears", [](auto& t) { t.addTgam(1.0); }, {{2, 0, 1, 1}}, 0},
      {"Tcyt secondary state clears", [](auto& t) { t.addTcyt(); }, {{3, 0, 4, 1}}, 0},
      {"Mac state off", [](auto& t) { t.addMac(Mac::MAC_RESTING, false, false, -1); }, {{0, 0, FILTER_ENBL, 0}}, 0},
      {"Mac state off, flags on",
       [](auto& t) { t.addMac(Mac::MAC_ACTIVE, true, true, 5); },
       {{0, 3, FILTER_ENBL, 0}},
       0},
      {"Mac other", [](auto& t) { t.addMac(Mac::MAC_M0, false, false, -1); }, {}, 1},
      {"Mac other off", [](auto& t) { t.addMac(Mac::MAC_M0, false, false, -1); }, {{0, 4, FILTER_OTHER, 0}}, 0},
      {"Mac other off, another state's on",
       [](auto& t) { t.addMac(Mac::MAC_M0, false, false, -1); },
       {{0, 5, FILTER_OTHER, 0}},
       1},
      {"Mac STAT1 and NF-kB, STAT1 off",
       [](auto& t) { t.addMac(Mac::MAC_RESTING, true, true, -1); },
       {{0, 0, FILTER_STAT1, 0}, {0, 0, FILTER_OTHER, 0}},
       1},
      {"Mac STAT1 and NF-kB, NF-kB off",
       [](auto& t) { t.addMac(Mac::MAC_RESTING, true, true, -1); },
       {{0, 0, FILTER_NFKB, 0}},
       1},
      {"Mac STAT1 and NF-kB, both off",
       [](auto& t) { t.addMac(Mac::MAC_RESTING, true, true, -1); },
       {{0, 0, FILTER_STAT1, 0}, {0, 0, FILTER_NFKB, 0}},
       0},
      {"Mac deactivated off",
       [](auto& t) { t.addMac(Mac::MAC_ACTIVE, false, false, 12); },
       {{0, 3, FILTER_DEACT, 0}},
       0},
      {"Mac deactivated, other off",
       [](auto& t) { t.addMac(Mac::MAC_ACTIVE, false, false, 12); },
       {{0, 3, FILTER_OTHER, 0}},
       1},
      // Indices outside the table change nothing (the flags after it included).
      {"Mac filter outside the table",
       [](auto& t) { t.addTgam(1.0); },
       {{0, 9, 0, 0}, {0, 8, 5, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {1, 0, 0, 0}, {7, 0, 0, 0}},
       1},
  };
  for (const Case& c : cases)
  {
    clearAgents();
    c.agents(*this);
    // A new window per case starts with everything enabled, as the "Mac other" case without filter
    // calls shows, so no case inherits the choices of the one before.
    AgentHistogram histogram(_display);
    for (const std::array<int, 4>& f : c.filter)
      histogram.setAgentFilter(f[0], f[1], f[2], f[3] != 0);
    histogram.updatePlot();
    const std::vector<QwtPlotCurve*>& curves = histogram.getCurves();
    double n = 0;
    // If the filter let no agent through, this histogram never made curves and has no property to
    // read. size() - 1 would then wrap around to a huge index, so n stays 0.
    if (!curves.empty())
    {
      const std::vector<double>& counts = histogram.getCounts(curves.size() - 1);
      n = std::accumulate(counts.begin(), counts.end(), 0.0);
    }
    EXPECT_EQ(n, c.counted) << c.what;
  }
}

// While the window is hidden, setAgentFilter() only stores the choice: the old count of 1 stays
// until updatePlot() runs. Once the window is shown, the same call recomputes by itself.
TEST_F(AgentHistogramTest, HiddenWindowTakesTheFilterWithoutRecomputing)
{
  addTgam(1.0);
  _histogram.updatePlot();
  EXPECT_EQ(counted(), 1.0);
  _histogram.setAgentFilter(2, 0, 0, false);
  EXPECT_EQ(counted(), 1.0) << "recomputed while hidden";
  _histogram.updatePlot();
  EXPECT_EQ(counted(), 0.0);
  showAndExpose(_histogram);
  _histogram.setAgentFilter(2, 0, 0, true);
  EXPECT_EQ(counted(), 1.0) << "a shown window recomputes at once";
}

TEST_F(AgentHistogramTest, BucketsFollowTheRangeOfTheValues)
{
  for (double v : {0.0, 8.9, 9.0})
    addTgam(v);
  _histogram.updatePlot();
  std::size_t r = property("M1M2Ratio");
  EXPECT_EQ(_histogram.getMinValue(r), 0.0);
  EXPECT_EQ(_histogram.getMaxValue(r), 9.0);
  // The counts fit an index of (v - min) / (max - min) * (buckets - 1), rounded down. With a range
  // of 9 and ten buckets, 0.0 gives 0, 8.9 gives 8 and 9.0 gives 9, so the maximum alone reaches
  // the last bucket.
  std::vector<double> counts(10, 0.0);
  counts[0] = counts[8] = counts[9] = 1.0;
  EXPECT_EQ(_histogram.getCounts(r), counts);
  // Positions use the full bucket count instead: 9 * (9.0 - 0.0) / 10 = 8.1, the left edge of the
  // last bucket. DOUBLE_EQ allows for the rounding in that product.
  EXPECT_DOUBLE_EQ(_histogram.getPositions(r)[9], 8.1);
  EXPECT_EQ(_histogram.getPositions(r)[0], 0.0);

  // One bucket: everything in it, drawn at the minimum.
  _histogram.updatePlot(1);
  EXPECT_EQ(_histogram.getCounts(r), std::vector<double>{3.0});
  EXPECT_EQ(_histogram.getPositions(r), std::vector<double>{0.0});

  // The bucket count stays within 1 .. 10,000.
  for (const auto& [asked, kept] : {std::pair<int, int>{0, 1}, {-5, 1}, {2147483647, 10000}, {25, 25}})
  {
    _histogram.updatePlot(asked);
    EXPECT_EQ(_histogram.getBucketCount(), static_cast<std::uint64_t>(kept)) << asked;
    EXPECT_EQ(_histogram.getCounts(r).size(), static_cast<std::size_t>(kept)) << asked;
  }

  // All agents of one value v: [v, v + 1], all in bucket 0.
  _histogram.updatePlot(10);
  for (Tgam* t : _display._sim.getTgamList())
    t->setM1M2Ratio(2.5);
  _histogram.updatePlot();
  EXPECT_EQ(_histogram.getMinValue(r), 2.5);
  // With equal values max - min would be 0 and the bucket index 0 / 0. Widening the range by 1
  // gives a usable divisor, and v - min = 0 puts all three agents in bucket 0.
  EXPECT_EQ(_histogram.getMaxValue(r), 3.5);
  EXPECT_EQ(_histogram.getCounts(r)[0], 3.0);

  // No agent counted once curves exist: empty buckets at the largest double.
  _histogram.setAgentFilter(2, 0, 0, false);
  // The window is hidden, so the filter alone recomputes nothing and this call is needed.
  _histogram.updatePlot();
  for (std::size_t j = 0; j < 10; ++j)
  {
    EXPECT_EQ(_histogram.getCounts(r)[j], 0.0);
    EXPECT_EQ(_histogram.getPositions(r)[j], LARGEST);
  }
  EXPECT_EQ(_histogram.getMinValue(r), LARGEST);
}

// NaN is left out of the range as well as the counts. An infinite value is not counted either, yet
// it still becomes the minimum or maximum, and the finite values then all fall into bucket 0.
TEST_F(AgentHistogramTest, ValuesThatAreNotFiniteAreReportedAndNotCounted)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const char* const message = "HistogramAgentPropVisitor::visit, ignoring invalid value of '";
  const std::string tail =
      "For agent property 'M1M2Ratio': 'surfBoundTNFR1 / max(surfBoundIL10R1, 1) - updated in ybsimulation'.\n";
  struct Case
  {
    std::vector<double> values;
    double min, max;
    // May be shorter than the ten buckets; only the listed ones are compared.
    std::vector<double> firstBuckets;  // counts of buckets 0, 1, ...
    std::string reported;              // the value texts, in order
  };
  // In the first case 1.0 and 3.0 span the range, so they take buckets 0 and 9 and both NaNs are
  // reported. In the second, (3 - 1) / inf is 0, so 3.0 joins 1.0 in bucket 0.
  const std::vector<Case> cases = {
      {{1.0, nan, 3.0, nan}, 1.0, 3.0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "nan nan"},
      {{1.0, inf, 3.0}, 1.0, inf, {2, 0}, "inf"},
      // A minimum of -inf leaves no finite quotient: bucket 0.
      {{-inf, 1.0, 2.0}, -inf, 2.0, {2, 0}, "-inf"},
      // Adding 1 does not widen a range this large: bucket 0.
      {{1.7e308, 1.7e308}, 1.7e308, 1.7e308, {2, 0}, ""},
  };
  for (const Case& c : cases)
  {
    clearAgents();
    for (double v : c.values)
      addTgam(v);
    // Captures only what updatePlot() prints, so the comparison below can demand the exact text.
    testing::internal::CaptureStdout();
    _histogram.updatePlot();
    const std::string out = testing::internal::GetCapturedStdout();
    // Looked up after the update, since the first case is also the one that creates the curves.
    const std::size_t r = property("M1M2Ratio");
    EXPECT_EQ(_histogram.getMinValue(r), c.min) << c.reported;
    EXPECT_EQ(_histogram.getMaxValue(r), c.max) << c.reported;
    for (std::size_t j = 0; j < c.firstBuckets.size(); ++j)
      EXPECT_EQ(_histogram.getCounts(r)[j], c.firstBuckets[j]) << c.reported << ", bucket " << j;
    // Builds one full message per word of `reported`: "nan nan" gives two. An empty string gives
    // none, so the output must then be empty. Comparing everything printed also shows that no
    // other property complained.
    std::string expected;
    std::istringstream words(c.reported);
    for (std::string w; words >> w;)
      expected += message + w + "'. " + tail;
    EXPECT_EQ(out, expected);
  }
}

TEST_F(AgentHistogramTest, LegendClickShowsOnePropertyAndPicturesTakeTheWindowSize)
{
  addTgam(1.0);
  addMac(Mac::MAC_RESTING, false, false, -1, 3.0);
  // A size other than the 640 x 480 default, so that the picture checks below tell the current
  // window size from a fixed one.
  _histogram.resize(760, 520);
  showAndExpose(_histogram);
  _histogram.updatePlot();
  settle();
  QwtPlot* plot = _histogram.findChild<QwtPlot*>("centralwidget");
  // Two properties in turn: the second pass shows that choosing one curve hides the one chosen
  // before.
  for (const char* name : {"M1M2Ratio", "DistanceFromCenter"})
  {
    const std::size_t i = property(name);
    QwtLegendLabel* label = entry(i);
    ASSERT_NE(label, nullptr);
    // Forces the legend's layout to be worked out now. The click point is taken from the label's
    // width and height, which could otherwise be stale.
    _histogram.findChild<QwtLegend*>()->contentsWidget()->layout()->activate();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(label->width() / 2, label->height() / 2));
    settle();
    EXPECT_EQ(plot->title().text(), name);
    for (std::size_t k = 0; k < _histogram.getCurves().size(); ++k)
      EXPECT_EQ(_histogram.getCurves()[k]->isVisible(), k == i) << name << ", curve " << k;
  }
  saveScreenshot(_histogram.grab().toImage(), "agenthistogram-window");

  QTemporaryDir dir;
  const QString path = dir.filePath("histogram.png");
  _histogram.savePicture(path);
  const QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  saveScreenshot(picture, "agenthistogram-picture");
  EXPECT_EQ(picture.size(), _histogram.size());

  // Through the Save action: a name without a suffix gets ".png"; a full
  // disk leaves no file and is shown in a box.
  {
    // The block limits the script to this one save, so that the next block starts with its own
    // answers and an empty list of boxes.
    DialogScript dialogs;
    dialogs.chooseFile(dir.filePath("chosen"));
    child<QAction>(_histogram, "actionSave")->trigger();
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(QImage(dir.filePath("chosen.png"), "PNG").size(), _histogram.size());
  }
  {
    DialogScript dialogs;
    dialogs.chooseFile(dir.filePath("full"));
    // A PNG of the window cannot fit into 64 bytes, so writing fails as on a full disk. The limit
    // ends with the block, before later code writes files again.
    const FileSizeLimit limit(64);
    child<QAction>(_histogram, "actionSave")->trigger();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Failed to save picture '" + dir.filePath("full.png") + "': File too large.");
  }
  // The listing is exact and sorted by name: "full.png" must be gone after the failed save, and no
  // temporary file may remain beside the two good pictures.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"chosen.png", "histogram.png"}));

  QSignalSpy closing(&_histogram, &AgentHistogram::closing);
  _histogram.close();
  ASSERT_EQ(closing.size(), 1);
  EXPECT_EQ(closing.front().at(0).toBool(), false);
  EXPECT_TRUE(_histogram.isHidden());
}

// A name chosen without a suffix is written with ".png": the dialog asks
// before replacing that file.
TEST_F(AgentHistogramTest, ANameWithoutASuffixAsksBeforeReplacingItsPicture)
{
  showAndExpose(_histogram);
  QTemporaryDir dir;
  // The second argument is the name as chosen, the third the file already there. They differ only
  // in the suffix, so a box appears only if the existence check is made on the completed name.
  const std::vector<DialogScript::Box> boxes = saveOverEarlierFile(
      *child<QAction>(_histogram, "actionSave"), dir.filePath("histogram"), dir.filePath("histogram.png"));
  ASSERT_EQ(boxes.size(), 1u) << "replaced without asking";
  EXPECT_EQ(boxes[0].text, "histogram.png already exists.\nDo you want to replace it?");
  // The file now decodes as a PNG of the window's size, so the picture took the place of the
  // earlier content.
  EXPECT_EQ(QImage(dir.filePath("histogram.png"), "PNG").size(), _histogram.size());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"histogram.png"});
}
}  // namespace
