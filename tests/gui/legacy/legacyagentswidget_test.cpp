// The legacy agent display panel, shown and driven as a person drives it:
// its own form, its "Agents" transparency slider, its settings keys without
// colours; the agent layer read back after each action.
#include "legacy/stats/mtbstat.h"
#include "model/engine/ybsimulation.h"
#include "model/params/lungparams.h"
#include "model/params/zereparam.h"
#include "tests/gui/agentsettingkeys.h"
#include "tests/gui/agentspaneltest.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "vis/displaycopy.h"
#include "vis/glscene.h"
#include "vis/glwindow.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

#include <boost/property_tree/ptree.hpp>

#include <cstring>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
// The panel's agent layer alone in a view window, blended, over a fresh
// legacy model of the shipped parameters.
class LayerScene : public GLScene, public DisplayCopy
{
public:
  // The scene keeps only a reference to the layer, so the layer must outlive it. The parameter
  // set, by contrast, is shared by the whole process and is changed here.
  explicit LayerScene(const AgentsVisualization& layer) : _layer(layer)
  {
    // Copied before the load below overwrites the shared set; the destructor puts this copy back,
    // so later tests find the values they would have had.
    _saved = *ZereParam::getInstance(Pos2D(100, 100));
    std::ifstream in(paramfiletest::shippedFileName());
    XMLHandler handler("YB");
    boost::property_tree::ptree tree;
    // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
    // constructor does not allow. After a failed load the construction therefore goes on.
    EXPECT_TRUE(loadParamFile(in, tree, *ZereParam::getInstance(), handler));
    // Made after the load, so that the shared set already holds the shipped values when the model
    // is constructed.
    _sim = std::make_unique<YbSimulation>(Pos2D(100, 100), 2, ModelSwitches{}, MtbStat(10, false, false, 10, 10));
  }
  // A destructor's body runs before the members are destroyed, so the copy is still there to
  // restore from.
  ~LayerScene() override { *ZereParam::getInstance() = _saved; }

  // The scene is its own display copy: whoever asks for one gets this object, and visualize()
  // hands the same object to the layer.
  const DisplayCopy& getDisplayCopy() const override { return *this; }
  void visualize() override { _layer.visualize(true, this, nullptr, 0); }
  // The times are constant, so two frames of this scene can differ only through the layer's
  // settings.
  int getElapsedTime() const override { return 0; }
  QString getTimeStr(int, int) const override { return QString(); }
  // Empty locks are enough here: the scene does not change its model after construction, and the
  // test starts no thread of its own.
  void lock() const override {}
  void unlock() const override {}
  const YbSimulation& getDisplaySimulation() const override { return *_sim; }
  int getDisplayTime() const override { return 0; }

private:
  Params _saved{Pos2D(100, 100)};
  const AgentsVisualization& _layer;
  std::unique_ptr<YbSimulation> _sim;
};

class LegacyAgentsPanelTest : public AgentsPanelTest
{
protected:
  QSlider* slider(const char* name) { return child<QSlider>(*_panel, name); }

  // Everything of the layer the panel may write, as bytes.
  std::vector<unsigned char> layerBytes() const
  {
    // The values are added one by one and not as a copy of the whole object, whose padding bytes
    // could differ without any setting having changed. The order is fixed, so two results compare
    // position by position. A setting left out here would go unnoticed by the comparison.
    std::vector<unsigned char> bytes;
    auto add = [&bytes](const void* p, std::size_t n)
    { bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n); };
    const AgentsVisualization& l = _layer;
    add(&l._mainDisplayOption, sizeof l._mainDisplayOption);
    add(&l._alpha, sizeof l._alpha);
    add(&l._alpha2, sizeof l._alpha2);
    add(&l._caseationThreshold, sizeof l._caseationThreshold);
    add(&l._macFilter, sizeof l._macFilter);
    add(l._deliveryColor, sizeof l._deliveryColor);
    add(l._extMtbColor, sizeof l._extMtbColor);
    // Each flag becomes one byte, 0 or 1.
    for (bool b :
         {l._drawExtMtb, l._drawM0Vis, l._drawM0State, l._drawM1State, l._drawM2State, l._drawM1M2State, l._drawTgam,
          l._drawTcyt, l._drawTreg, l._drawDelivery, l._drawGrid, l._drawCaseation, l._drawSources, l._drawMacSources,
          l._drawTgamSources, l._drawTcytSources, l._drawTregSources, l._squareAgents})
      bytes.push_back(b);
    add(&l._m1m2VisMethod, sizeof l._m1m2VisMethod);
    add(&l._m1m2Threshold, sizeof l._m1m2Threshold);
    add(&l._gridHeight, sizeof l._gridHeight);
    return bytes;
  }
};

TEST_F(LegacyAgentsPanelTest, FormIsTheLegacyOneWithItsTransparencySlider)
{
  EXPECT_EQ(_panel->objectName(), "AgentsWidgetClass");
  // The form's size; shown on its own the panel grows to its layout's
  // minimum height, which depends on the fonts.
  EXPECT_EQ(AgentsWidget(&_layer).size(), QSize(343, 750));
  EXPECT_EQ(_panel->width(), 343);
  EXPECT_EQ(child<QGroupBox>(*_panel, "groupBoxAgentsCasThresh")->title(), "Agents");
  // findChild gives null for a name that is not in the form, which is the expected answer for
  // these three.
  for (const char* gone : {"checkBoxDrawAgentFibroblast", "checkBoxDrawAgentMyofibroblast", "pushButtonColors"})
    EXPECT_EQ(_panel->findChild<QWidget*>(gone), nullptr) << gone;

  // The "Agents" group's cells: row, column, row span, column span.
  auto* grid = child<QGridLayout>(*_panel, "gridLayout_2");
  ASSERT_NE(grid, nullptr);
  const struct
  {
    // The widget's object name, by which it is looked up in the panel.
    const char* name;
    int row, column, rowSpan, columnSpan;
  } cells[] = {{"groupBoxMainAgentDisplayOption", 0, 0, 1, 5},
               {"checkBoxDrawAgentTgam", 2, 0, 1, 1},
               {"checkBoxDrawAgentTcyt", 2, 1, 1, 1},
               {"checkBoxDrawAgentTreg", 2, 2, 1, 1},
               {"checkBoxDrawAgentExtMtb", 2, 3, 1, 1},
               {"checkBoxDrawAgentDelivery", 2, 4, 1, 1},
               {"checkboxSquareAgents", 3, 0, 1, 3},
               {"pushButtonShowShapes", 3, 3, 1, 2},
               {"labelAgentsTransparency", 4, 0, 1, 2},
               {"horizontalSliderAgentsAlpha", 4, 2, 1, 3},
               {"label", 7, 0, 1, 4},
               {"comboBoxM1M2", 9, 0, 1, 2},
               {"doubleSpinBoxM1M2Threshold", 9, 2, 1, 3},
               {"checkBoxDrawM0", 10, 0, 1, 4},
               {"checkBoxM0", 11, 0, 1, 2},
               {"checkBoxM1", 11, 2, 1, 2},
               {"checkBoxM2", 12, 0, 1, 2},
               {"checkBoxM1M2", 12, 2, 1, 2}};
  for (const auto& c : cells)
  {
    QWidget* w = child<QWidget>(*_panel, c.name);
    // A missing widget gives -1, as does indexOf for a widget that lies outside this grid, so the
    // assertion below stops both cases before a position is read.
    const int index = w != nullptr ? grid->indexOf(w) : -1;
    ASSERT_GE(index, 0) << c.name;
    int row, column, rowSpan, columnSpan;
    // Fills the four numbers only for a valid index; they are uninitialized until then. The
    // transparency slider, for example, gives 4, 2, 1, 3: row 4, columns 2 to 4, right of its
    // label in columns 0 and 1.
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::make_tuple(row, column, rowSpan, columnSpan),
              std::make_tuple(c.row, c.column, c.rowSpan, c.columnSpan))
        << c.name;
  }

  QSlider* agents = slider("horizontalSliderAgentsAlpha");
  // The lowest value is 1 and not 0, which the tests of the Home key and of stored values below
  // rely on.
  EXPECT_EQ(std::make_tuple(agents->minimum(), agents->maximum(), agents->pageStep(), agents->value()),
            std::make_tuple(1, 100, 2, 40));
  EXPECT_EQ(child<QLabel>(*_panel, "labelAgentsTransparency")->text(), "Transparency");
  EXPECT_EQ(slider("horizontalSliderAgentsGridAlpha")->value(), 75);
  EXPECT_EQ(box("checkBoxDrawM0")->text(), "Draw M0 Visualization Method");
  for (const char* name : {"checkBoxDrawM0", "checkBoxM0", "checkBoxM1", "checkBoxM2", "checkBoxM1M2"})
    EXPECT_TRUE(box(name)->toolTip().isEmpty()) << name;
  saveScreenshot(_panel->grab().toImage(), "legacy-agentswidget");
}

// The two stored colours, red, green, blue and alpha.
std::vector<float> storedColors(const AgentsVisualizationBase& l)
{
  // Eight floats, the delivery colour first; the two alphas are therefore at positions 3 and 7.
  std::vector<float> colors(l._deliveryColor, l._deliveryColor + 4);
  colors.insert(colors.end(), l._extMtbColor, l._extMtbColor + 4);
  return colors;
}

TEST_F(LegacyAgentsPanelTest, AtStartTheAgentsSliderGivesEveryTransparency)
{
  // A layer no panel has set: both transparency values and the two colours' alpha 0.7.
  const AgentsVisualization fresh(Pos2D(10, 10), 2);
  EXPECT_EQ(std::make_pair(fresh._alpha, fresh._alpha2), std::make_pair(0.7f, 0.7f));
  EXPECT_EQ(storedColors(fresh), std::vector<float>({1, 1, 0, 0.7f, 0.67f, 0.67f, 0, 0.7f}));

  // No key has been pressed yet: the slider's starting value 40 has already replaced the layer's
  // own 0.7 with 40 / 100.
  EXPECT_EQ(_layer._alpha, 0.4f);
  EXPECT_EQ(_layer._alpha2, 0.4f);
  EXPECT_EQ(storedColors(_layer), std::vector<float>({1, 1, 0, 0.4f, 0.67f, 0.67f, 0, 0.4f}));
  EXPECT_EQ(_layer._caseationThreshold, 0.5f);
  EXPECT_FALSE(_layer._drawGrid);
  EXPECT_EQ(_layer._m1m2VisMethod, 0);

  // Keys as a person uses them on the focused slider.
  QSlider* agents = slider("horizontalSliderAgentsAlpha");
  agents->setFocus();
  QTest::keyClick(agents, Qt::Key_End);
  EXPECT_EQ(_layer._alpha, 1.0f);
  EXPECT_EQ(_layer._alpha2, 1.0f);
  // Home goes to the minimum 1, hence 1 / 100 = 0.01: the slider cannot make the agents vanish
  // completely.
  QTest::keyClick(agents, Qt::Key_Home);
  EXPECT_EQ(_layer._alpha, 0.01f);
  EXPECT_EQ(_layer._alpha2, 0.01f);
  // Only the fourth number of each colour follows the slider; red, green and blue keep their
  // values.
  EXPECT_EQ(storedColors(_layer), std::vector<float>({1, 1, 0, 0.01f, 0.67f, 0.67f, 0, 0.01f}));
}

TEST_F(LegacyAgentsPanelTest, TheGridSliderChangesNoPixelOfTheView)
{
  // Without the grid lines in the picture, an unchanged frame would say nothing about the grid
  // slider.
  clickBox("checkBoxAgentDrawGrid");
  ASSERT_TRUE(_layer._drawGrid);
  LayerScene scene(_layer);
  // Declared after the scene it points to, so it is destroyed first.
  GLWindow window(&scene, 512, 512);
  showAndExpose(window);
  const QImage before = window.grabFrameBuffer();
  // Two null images compare equal, so a failed grab would let the comparison below pass.
  ASSERT_FALSE(before.isNull());
  saveScreenshot(before, "legacy-agents-grid-lines");

  QSlider* grid = slider("horizontalSliderAgentsGridAlpha");
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Home);
  // Makes sure that the slider really moved, from 75 to 0, before the frames are compared.
  ASSERT_EQ(grid->value(), 0);
  EXPECT_TRUE(window.grabFrameBuffer() == before);

  // The agents' slider does change the grid lines.
  QSlider* agents = slider("horizontalSliderAgentsAlpha");
  agents->setFocus();
  QTest::keyClick(agents, Qt::Key_End);
  const QImage opaque = window.grabFrameBuffer();
  saveScreenshot(opaque, "legacy-agents-grid-lines-opaque");
  // This also shows that a new grab picks up a changed layer, so the equality above does not come
  // from a stale frame.
  EXPECT_FALSE(opaque == before);
}

TEST_F(LegacyAgentsPanelTest, TheGridSliderDrivesNothingButIsSavedAsAlpha)
{
  const std::vector<unsigned char> before = layerBytes();
  QSlider* grid = slider("horizontalSliderAgentsGridAlpha");
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_PageDown);
  QTest::keyClick(grid, Qt::Key_Home);
  // From 0 one page up gives 2, the page step. All three keys change the value, so each of them
  // counts as a move.
  QTest::keyClick(grid, Qt::Key_PageUp);
  ASSERT_EQ(grid->value(), 2);
  EXPECT_EQ(_updates->count(), 3);  // a redraw asked for each move
  EXPECT_TRUE(layerBytes() == before);

  ASSERT_TRUE(_panel->saveSettings());
  QSettings settings(path(), QSettings::IniFormat);
  settings.beginGroup("AgentSettings");
  // The key "alpha" belongs to the grid slider; the agents' slider is stored as "Agentsalpha".
  EXPECT_EQ(settings.value("alpha").toInt(), 2);
  QStringList expected;
  for (const AgentSettingKey& k : agentSettingKeys())
    expected << k.key;
  QStringList written = settings.childKeys();
  // Both lists are sorted because only the set of keys matters, not their order.
  written.sort();
  expected.sort();
  EXPECT_EQ(written, expected);
  // The fixed number catches a key that is dropped from the panel and from the expected table
  // alike.
  EXPECT_EQ(written.size(), 47);
}

TEST_F(LegacyAgentsPanelTest, AStoredTransparencyIsBoundedByTheSlider)
{
  const struct
  {
    // A QVariant, since one of the stored values is a text.
    QVariant stored;
    int value;
  } cases[] = {{0, 1}, {-3, 1}, {250, 100}, {QString("abc"), 1}, {55, 55}};
  for (const auto& c : cases)
  {
    writeKeys({{"Agentsalpha", c.stored}});
    // The same panel loads every case, so its slider starts from the previous result: "abc" has to
    // bring it from 100 down to 1, which shows that the value is set and not just left alone.
    _panel->loadSettings();
    EXPECT_EQ(slider("horizontalSliderAgentsAlpha")->value(), c.value) << c.stored.toString().toStdString();
    EXPECT_EQ(_layer._alpha, c.value / 100.0f) << c.stored.toString().toStdString();
  }
}

TEST_F(LegacyAgentsPanelTest, ASimulatorSettingsFileLoadsWithoutItsColours)
{
  // The simulator writes colour keys and no "Agentsalpha".
  writeKeys({{"MrColor", "1 0 0 1"},
             {"TgamColor", "0 0 1 1"},
             {"ExtMtb", "0 1 0 1"},
             {"FibroblastColor", "1 1 1 1"},
             {"alpha", 30},
             {"grid", true}});
  const std::vector<float> colors = storedColors(_layer);
  _panel->loadSettings();
  // With no "Agentsalpha" in the file the slider keeps its starting 40, while the file's "alpha"
  // of 30 goes to the grid slider.
  EXPECT_EQ(slider("horizontalSliderAgentsAlpha")->value(), 40);
  EXPECT_EQ(slider("horizontalSliderAgentsGridAlpha")->value(), 30);
  EXPECT_EQ(_layer._alpha, 0.4f);
  EXPECT_TRUE(_layer._drawGrid);
  EXPECT_EQ(storedColors(_layer), colors);
  // A save writes no colour key; the file's own stay as they were.
  ASSERT_TRUE(_panel->saveSettings());
  QSettings settings(path(), QSettings::IniFormat);
  settings.beginGroup("AgentSettings");
  // The panel's 47 keys and the file's four colour keys; "alpha" and "grid" are already among the
  // 47.
  EXPECT_EQ(settings.childKeys().size(), 47 + 4);
  EXPECT_EQ(settings.value("MrColor").toString(), "1 0 0 1");
  EXPECT_EQ(settings.value("Agentsalpha").toInt(), 40);
}

TEST_F(LegacyAgentsPanelTest, AStoredThresholdMethodUnchecksTheTCellsAndBacteria)
{
  // All four boxes are stored as checked, so finding them unchecked below shows that the stored
  // method wins over their own keys.
  writeKeys({{"M1M2VisMethod", 1}, {"TgamENBL", true}, {"TcytENBL", true}, {"TregENBL", true}, {"extmtb", true}});
  _panel->loadSettings();
  for (const char* name :
       {"checkBoxDrawAgentTgam", "checkBoxDrawAgentTcyt", "checkBoxDrawAgentTreg", "checkBoxDrawAgentExtMtb"})
    EXPECT_FALSE(box(name)->isChecked()) << name;
  EXPECT_TRUE(child<QDoubleSpinBox>(*_panel, "doubleSpinBoxM1M2Threshold")->isEnabled());
  // The layer's flags are read as well, since a box could be unchecked without the layer having
  // followed.
  EXPECT_FALSE(_layer._drawTgam || _layer._drawTcyt || _layer._drawTreg || _layer._drawExtMtb);
  EXPECT_EQ(_layer._m1m2VisMethod, 1);
}

TEST_F(LegacyAgentsPanelTest, ALoadWithMethodNoneAsksForOneRedrawAndNoFilterChange)
{
  writeKeys({{"M1M2VisMethod", 0}, {"TgamENBL", false}, {"TregENBL", false}, {"grid", true}, {"Agentsalpha", 70}});
  _panel->loadSettings();
  // Two T cell flags, the grid and the transparency all change, yet the whole load asks for a
  // single redraw.
  EXPECT_EQ(_updates->count(), 1);
  EXPECT_EQ(_filters->count(), 0);
  EXPECT_FALSE(box("checkBoxDrawAgentTgam")->isChecked());
  EXPECT_FALSE(_layer._drawTgam || _layer._drawTreg);
  // The file has no key for Tcyt, so it stays drawn as at the start.
  EXPECT_TRUE(_layer._drawTcyt && _layer._drawGrid);
  EXPECT_EQ(_layer._alpha, 0.7f);
}

TEST_F(LegacyAgentsPanelTest, TCellBoxesCarryTheirLegacyAgentTypes)
{
  const struct
  {
    const char* name;
    int type;
  } cases[] = {{"checkBoxDrawAgentTgam", 1}, {"checkBoxDrawAgentTcyt", 2}, {"checkBoxDrawAgentTreg", 3}};
  for (const auto& c : cases)
  {
    // Drops the signals of the previous case, so the list below holds only those of this box.
    _filters->clear();
    // The first click unchecks the box and the second checks it again, giving false and then true,
    // and the panel is left as it was for the next case.
    clickBox(c.name);
    clickBox(c.name);
    EXPECT_EQ(filters(*_filters), std::vector<Filter>({{c.type, 0, 0, false}, {c.type, 0, 0, true}})) << c.name;
  }
}
}  // namespace
