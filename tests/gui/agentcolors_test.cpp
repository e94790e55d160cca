// The agent colour dialog as a person uses it: shown, buttons clicked, the
// colour choice answered through the dialog's chooser, the agent layer's
// colour table read back.
#include "gui/agentcolors.h"
#include "tests/gui/guitest.h"
#include "vis/agentsvisualization.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// What the form test expects of one button, compared field by field.
struct ButtonRow
{
  const char* name;
  const char* text;
  const char* toolTip;
  QRect geometry;
};

// 27 rows: Reset All and a Set/Reset pair for each of 13 kinds. The two Treg buttons are expected
// to have an empty tooltip.
const ButtonRow kButtons[] = {
    {"pushButtonAllReset",
     "Reset All Agent Colors To Default",
     "Reset All Agent Colors To Default",
     {10, 430, 281, 28}},
    {"pushButtonDCStimulatedReset", "DC Stim Reset", "Reset DC Stimulated color to default", {170, 240, 121, 28}},
    {"pushButtonDCStimulatedSet", "DC Stim Set", "Set DC Stimulated color", {170, 210, 121, 28}},
    {"pushButtonDCUnstimulatedReset", "DC Unstim Reset", "Reset DC Unstimulated color to default", {10, 240, 121, 28}},
    {"pushButtonDCUnstimulatedSet", "DC Unstim Set", "Set DC Unstimulated color", {10, 210, 121, 28}},
    {"pushButtonDeliveryReset", "Delivery Reset", "Reset Drug Delivery Particle color to default", {170, 310, 121, 28}},
    {"pushButtonDeliverySet", "Delivery Set", "Set Drug Delivery Particle color", {170, 280, 121, 28}},
    {"pushButtonExtMtbReset", "ExtMtb Reset", "Reset Extra Cellular Mtb color to default", {10, 310, 121, 28}},
    {"pushButtonExtMtbSet", "ExtMtb Set", "Set Extra Cellular Mtb color", {10, 280, 121, 28}},
    {"pushButtonFibroblastReset", "Fibro Reset", "Reset Fibroblast color to default", {10, 380, 121, 28}},
    {"pushButtonFibroblastSet", "Fibro Set", "Set Fibroblast color", {10, 350, 121, 28}},
    {"pushButtonMaReset", "Ma Reset", "Reset Ma color to default", {90, 80, 70, 28}},
    {"pushButtonMaSet", "Ma Set", "Set Ma color", {90, 50, 70, 28}},
    {"pushButtonMciReset", "Mci Reset", "Reset Mci color to default", {250, 80, 70, 28}},
    {"pushButtonMciSet", "Mci Set", "Set Mci color", {250, 50, 70, 28}},
    {"pushButtonMiReset", "Mi Reset", "Reset Mi color to default", {170, 80, 70, 28}},
    {"pushButtonMiSet", "Mi Set", "Set Mi color", {170, 50, 70, 28}},
    {"pushButtonMrReset", "Mr Reset", "Reset Mr color to default", {10, 80, 70, 28}},
    {"pushButtonMrSet", "Mr Set", "Set Mr color", {10, 50, 70, 28}},
    {"pushButtonMyofibroblastReset", "Myofibro Reset", "Reset Myofibroblast color to default", {170, 380, 121, 28}},
    {"pushButtonMyofibroblastSet", "Myofibro Set", "Set Myofibroblast color", {170, 350, 121, 28}},
    {"pushButtonTcytReset", "Tcyt Reset", "Reset Tcyt color to default", {110, 160, 83, 28}},
    {"pushButtonTcytSet", "Tcyt Set", "Set Tcyt color", {110, 130, 83, 28}},
    {"pushButtonTgamReset", "Tgam Reset", "Reset Tgam color to default", {10, 160, 83, 28}},
    {"pushButtonTgamSet", "Tgam Set", "Set Tgam color", {10, 130, 83, 28}},
    {"pushButtonTregReset", "Treg Reset", "", {210, 160, 83, 28}},
    {"pushButtonTregSet", "Treg Set", "", {210, 130, 83, 28}},
};

// The 13 kinds with buttons and the index of their entry in the layer's
// table of 19 current colours.
struct KindRow
{
  const char* set;
  const char* reset;
  // Index for currentColor and defaultColor; in a snapshot the entry's colours start at float 8 *
  // entry.
  int entry;
};

// Macrophage entries follow the three T cell ones, hence 3 plus the state. Six of the 19 entries,
// 14 among them, have no row here, so only the Reset All test checks that they are restored.
const KindRow kKinds[] = {
    {"pushButtonTgamSet", "pushButtonTgamReset", 0},
    {"pushButtonTcytSet", "pushButtonTcytReset", 1},
    {"pushButtonTregSet", "pushButtonTregReset", 2},
    {"pushButtonMrSet", "pushButtonMrReset", 3 + Mac::MAC_RESTING},
    {"pushButtonMiSet", "pushButtonMiReset", 3 + Mac::MAC_INFECTED},
    {"pushButtonMciSet", "pushButtonMciReset", 3 + Mac::MAC_CINFECTED},
    {"pushButtonMaSet", "pushButtonMaReset", 3 + Mac::MAC_ACTIVE},
    {"pushButtonFibroblastSet", "pushButtonFibroblastReset", 12},
    {"pushButtonMyofibroblastSet", "pushButtonMyofibroblastReset", 13},
    {"pushButtonDeliverySet", "pushButtonDeliveryReset", 15},
    {"pushButtonExtMtbSet", "pushButtonExtMtbReset", 16},
    {"pushButtonDCUnstimulatedSet", "pushButtonDCUnstimulatedReset", 17},
    {"pushButtonDCStimulatedSet", "pushButtonDCStimulatedReset", 18},
};

// All 38 colours of the table, current then default.
std::vector<float> snapshot(const AgentsVisualization& layer)
{
  // Eight floats per entry: current RGBA, then default RGBA. Entry 12 has its current colour at 96
  // to 99 and its default at 100 to 103. The tests that edit an expected snapshot rely on this
  // order.
  std::vector<float> all;
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
    for (const float* c : {layer.currentColor(i), layer.defaultColor(i)})
      all.insert(all.end(), c, c + 4);
  return all;
}

// Each test gets a fresh layer and opens the real dialog on it. Clicks go through the dialog into
// the layer's table, and the tests read back the table, the buttons' style sheets, the start
// colours offered and the signal count.
class AgentColorsTest : public GuiTest
{
protected:
  // Called by the test itself, not by SetUp, so that a test can change the layer first and see
  // what the dialog makes of it on opening.
  void open()
  {
    _dialog = std::make_unique<AgentColors>(&_layer);
    // Stands in for the colour picker: it notes the colour offered as a start and answers at once.
    // _answer is read at the time of the click, so a test may change it between clicks.
    _dialog->setColorChooser(
        [this](const QColor& start)
        {
      _starts.push_back(start);
      return _answer;
    });
    showAndExpose(*_dialog);
    // Attached last, so signals sent while the dialog is built and shown are not counted.
    _spy = std::make_unique<QSignalSpy>(_dialog.get(), &AgentColors::colorsChanged);
  }

  void click(const char* name)
  {
    QPushButton* button = child<QPushButton>(*_dialog, name);
    // A failed ASSERT leaves only this function; the calling test goes on and is still marked as
    // failed.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QString style(const char* name) { return child<QPushButton>(*_dialog, name)->styleSheet(); }

  // Declared before the dialog, so it is destroyed after it: the dialog is given a pointer to this
  // layer.
  AgentsVisualization _layer{Pos2D(100, 100), 2};
  std::unique_ptr<AgentColors> _dialog;
  std::unique_ptr<QSignalSpy> _spy;
  std::vector<QColor> _starts;
  // Invalid until a test sets it, which the dialog must take as a cancelled choice.
  QColor _answer;
};
}  // namespace

TEST_F(AgentColorsTest, FormHasTheButtonsTextsTooltipsAndPlaces)
{
  open();
  EXPECT_EQ(_dialog->objectName(), "AgentColorsClass");
  EXPECT_EQ(_dialog->size(), QSize(329, 465));
  EXPECT_EQ(_dialog->windowTitle(), "Set/Reset Agent Colors");
  EXPECT_EQ(_dialog->toolTip(), "Set/Reset agent colors");
  QLabel* title = child<QLabel>(*_dialog, "labelMacrophages");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Macrophages");
  // 75 is bold on the 0 to 99 weight scale of Qt 5.
  EXPECT_EQ(title->font().weight(), 75);
  EXPECT_EQ(title->geometry(), QRect(10, 20, 101, 17));

  // Together with the loop this covers the whole form: a button added without a row in kButtons
  // fails here.
  EXPECT_EQ(_dialog->findChildren<QPushButton*>().size(), 27);
  for (const ButtonRow& row : kButtons)
  {
    QPushButton* b = child<QPushButton>(*_dialog, row.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), row.text) << row.name;
    EXPECT_EQ(b->toolTip(), row.toolTip) << row.name;
    EXPECT_EQ(b->geometry(), row.geometry) << row.name;
  }
  saveScreenshot(_dialog->grab().toImage(), "agentcolors");
}

TEST_F(AgentColorsTest, OpeningShowsCurrentColoursOnSetAndDefaultsOnReset)
{
  // Changed before opening and different from the default, so that the Set and Reset buttons of
  // this kind must show different colours.
  _layer._tgamColor[0] = 0.0f;
  _layer._tgamColor[1] = 0.0f;
  _layer._tgamColor[2] = 1.0f;
  open();
  EXPECT_EQ(style("pushButtonTgamSet"), "color: rgb(0, 0, 255)");
  EXPECT_EQ(style("pushButtonTgamReset"), "color: rgb(255, 181, 193)");
  EXPECT_EQ(style("pushButtonMiSet"), "color: rgb(255, 165, 0)");
  EXPECT_EQ(style("pushButtonMiReset"), "color: rgb(255, 165, 0)");
  // 127 is a half channel: 0.5 * 255 = 127.5, cut and not rounded.
  EXPECT_EQ(style("pushButtonTcytSet"), "color: rgb(127, 0, 127)");
  EXPECT_EQ(style("pushButtonExtMtbReset"), "color: rgb(170, 170, 0)");

  // The button's text is drawn in the colour: some pixel of the blue Set
  // button's text is blue.
  const QImage grab = child<QPushButton>(*_dialog, "pushButtonTgamSet")->grab().toImage();
  // Smoothed text blends into the background at its edges, so one pixel close to blue is enough,
  // and the search stops there.
  bool blue = false;
  for (int y = 0; y < grab.height() && !blue; ++y)
    for (int x = 0; x < grab.width() && !blue; ++x)
      blue = pixelNear(grab, x, y, 0, 0, 255, 60);
  EXPECT_TRUE(blue);
}

TEST_F(AgentColorsTest, SetStartsAtTheTruncatedCurrentColourAndStoresTheChoiceWithTheTransparency)
{
  // Differs from the opaque alpha of the chosen colour, so the check of the stored alpha tells
  // which of the two was used.
  _layer.setTransparency(0.5f);
  open();
  _answer = QColor(0, 0, 255);
  click("pushButtonTgamSet");
  ASSERT_EQ(_starts.size(), 1u);
  // The start colour is opaque although the transparency is 0.5.
  EXPECT_EQ(_starts[0], QColor(255, 181, 193, 255));  // blue 0.76 starts at 193, not 194
  EXPECT_EQ(_layer._tgamColor[0], 0.0f);
  EXPECT_EQ(_layer._tgamColor[1], 0.0f);
  EXPECT_EQ(_layer._tgamColor[2], 1.0f);
  EXPECT_EQ(_layer._tgamColor[3], 0.5f);
  EXPECT_EQ(style("pushButtonTgamSet"), "color: rgb(0, 0, 255)");
  // A Set leaves the default alone, so the Reset button keeps its colour.
  EXPECT_EQ(style("pushButtonTgamReset"), "color: rgb(255, 181, 193)");
  EXPECT_EQ(_spy->count(), 1);

  // Cancelled: nothing changes, no signal.
  const std::vector<float> before = snapshot(_layer);
  // An invalid colour is the chooser's answer for a cancelled choice.
  _answer = QColor();
  click("pushButtonTgamSet");
  EXPECT_EQ(snapshot(_layer), before);
  EXPECT_EQ(style("pushButtonTgamSet"), "color: rgb(0, 0, 255)");
  EXPECT_EQ(_spy->count(), 1);

  // The current colour chosen again is still written (alpha included).
  _layer._tgamColor[3] = 0.9f;
  // The RGB is the same as before, so only the alpha, going from 0.9 back to 0.5, and the second
  // signal show that the entry was written.
  _answer = QColor(0, 0, 255);
  click("pushButtonTgamSet");
  EXPECT_EQ(_layer._tgamColor[3], 0.5f);
  EXPECT_EQ(_spy->count(), 2);
}

TEST_F(AgentColorsTest, EachKindsSetAndResetChangeOnlyItsOwnEntry)
{
  open();
  // Set after opening: the dialog must use the transparency in force at the click, not one
  // remembered from its construction.
  _layer.setTransparency(0.25f);
  // Divided by 255 the channels give 0.2, 0.4 and 0.6, the values expected in the table below.
  _answer = QColor(51, 102, 153);
  for (const KindRow& kind : kKinds)
  {
    SCOPED_TRACE(kind.set);
    // Taken anew for each kind and edited only at its own entry, so comparing the whole table also
    // catches a write to a neighbour or to a default.
    std::vector<float> expected = snapshot(_layer);
    click(kind.set);
    const float chosen[4] = {0.2f, 0.4f, 0.6f, 0.25f};
    // Overwrites the current half of the entry only: for the fibroblasts, entry 12, floats 96 to
    // 99.
    std::copy(chosen, chosen + 4, expected.begin() + 8 * kind.entry);
    EXPECT_EQ(snapshot(_layer), expected);
    EXPECT_EQ(style(kind.set), "color: rgb(51, 102, 153)");

    click(kind.reset);
    // A reset must bring back all four floats of the default, alpha included, after which both
    // buttons of the kind show the same colour.
    const float* def = _layer.defaultColor(kind.entry);
    std::copy(def, def + 4, expected.begin() + 8 * kind.entry);
    EXPECT_EQ(snapshot(_layer), expected);
    EXPECT_EQ(style(kind.set), getWidgetTextColorString(def));
    EXPECT_EQ(style(kind.reset), getWidgetTextColorString(def));
  }
  // 13 kinds with one Set and one Reset each: 26 clicks, one signal per click.
  EXPECT_EQ(_spy->count(), 26);
}

TEST_F(AgentColorsTest, ResetAllRestoresAll19EntriesWithTheTransparencyAndSignalsOnce)
{
  open();
  _layer.setTransparency(0.4f);
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
  {
    float* c = _layer.currentColor(i);
    // Filler colour written through the table index, so entries without buttons are spoiled too
    // and must be restored as well.
    c[0] = c[1] = c[2] = 0.123f;
    c[3] = 0.9f;
  }
  // The table was changed behind the dialog's back, so the buttons are refreshed by hand. They now
  // show 31 per channel (0.123 * 255 = 31.4), and the style checks at the end can pass only if
  // Reset All renews them.
  _dialog->setAllTextColor();
  click("pushButtonAllReset");
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
  {
    const float* c = _layer.currentColor(i);
    const float* d = _layer.defaultColor(i);
    // Only RGB is compared with the default; the alpha must be the transparency set above, not the
    // 0.9 written by the loop.
    EXPECT_EQ(std::vector<float>(c, c + 3), std::vector<float>(d, d + 3)) << i;
    EXPECT_EQ(c[3], 0.4f) << i;
  }
  // One signal for the whole reset, not one per entry.
  EXPECT_EQ(_spy->count(), 1);
  EXPECT_EQ(style("pushButtonMciSet"), "color: rgb(255, 0, 0)");
  EXPECT_EQ(style("pushButtonDCStimulatedSet"), "color: rgb(0, 178, 255)");
}

TEST(AgentColorText, ChannelsTruncateAndOutOfRangeComponentsAreClamped)
{
  // NaN compares false with everything, so a clamp made of comparisons has to deal with it
  // explicitly or by their order; the text expects 0 for either sign.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Cutting shows in 0.65 * 255 = 165.75, giving 165, and 0.76 * 255 = 193.8, giving 193. 1e30
  // fits no int, and converting it would be undefined behaviour, so the clamp must come before the
  // conversion.
  const struct
  {
    float rgb[3];
    const char* text;
  } cases[] = {
      {{1.0f, 0.65f, 0.0f}, "color: rgb(255, 165, 0)"}, {{1.0f, 0.71f, 0.76f}, "color: rgb(255, 181, 193)"},
      {{0.5f, 0.0f, 0.5f}, "color: rgb(127, 0, 127)"},  {{2.0f, -1.0f, nan}, "color: rgb(255, 0, 0)"},
      {{-nan, 1e30f, -1e30f}, "color: rgb(0, 255, 0)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getWidgetTextColorString(c.rgb), c.text);
}

TEST_F(AgentColorsTest, OutOfRangeCurrentColourStillGivesAValidStartColour)
{
  // One component above the range, one below and one NaN, put straight into the table before
  // opening; they must come out as 255, 0 and 0.
  _layer._tcytColor[0] = 2.0f;
  _layer._tcytColor[1] = -1.0f;
  _layer._tcytColor[2] = std::numeric_limits<float>::quiet_NaN();
  open();
  EXPECT_EQ(style("pushButtonTcytSet"), "color: rgb(255, 0, 0)");
  // Cancelled, since only the start colour offered matters here.
  _answer = QColor();
  click("pushButtonTcytSet");
  ASSERT_EQ(_starts.size(), 1u);
  // QColor turns invalid when given a channel outside 0 to 255, so this holds only if the
  // components are clamped before the start colour is built.
  EXPECT_TRUE(_starts[0].isValid());
  EXPECT_EQ(_starts[0], QColor(255, 0, 0, 255));
}
