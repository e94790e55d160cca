// The view, colour-map and outcome controls of the main window as a person
// uses them: the program's own start-up on the shipped parameters (20 x 20),
// the controls driven by clicks and keys, what they did read back from the
// interface's layers and from both model copies.
#include "app/run/maininterface.h"
#include "app/run/simulation.h"
#include "gui/window/mainwindow.h"
#include "model/engine/ttest.h"
#include "model/engine/ybsimulation.h"
#include "model/params/zereparam.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/startuptest.h"
#include "vis/common/colormap.h"
#include "vis/glwindow.h"
#include "vis/common/glwidget.h"
#include "vis/common/glyphvisualization.h"

#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

#include <GL/gl.h>

#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Lets a ColorMap* travel inside a QVariant, which is how QSignalSpy records signal arguments; the
// colour source test reads them back with value<ColorMap*>(). The macro specialises a Qt template,
// so it has to stay at global scope, outside the namespaces below.
Q_DECLARE_METATYPE(ColorMap*)

namespace
{
// The grid size given here must agree with the 20 x 20 parameter set that SetUp puts in place.
const std::vector<std::string> small = {"--dim", "20"};

// Takes the options by value and puts the grid size in front of them: {"--timesteps", "100"}
// becomes --dim 20 --timesteps 100.
std::vector<std::string> smallWith(std::vector<std::string> options)
{
  options.insert(options.begin(), small.begin(), small.end());
  return options;
}

// Replaces a spin box's text by typing, as a person does, and confirms it.
void typeInto(QAbstractSpinBox* box, const QString& text)
{
  // Ctrl+A selects the old text, so the first typed character replaces it instead of being
  // inserted into it. Return then commits the text. With Qt's default keyboard tracking the box
  // already reports values while digits arrive, so typing "17" may pass through 1 first.
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
}

// Moves a combo box to position index with the arrow keys.
void chooseByKeys(QComboBox* combo, int index)
{
  // Each key press moves one entry and every entry passed is really selected, with its effects:
  // going from 0 to 2 selects 1 on the way. The loops end only on arrival, so index must be a
  // position the combo has, the combo must accept keys, and no handler may move the selection
  // back.
  combo->setFocus();
  while (combo->currentIndex() < index)
    QTest::keyClick(combo, Qt::Key_Down);
  while (combo->currentIndex() > index)
    QTest::keyClick(combo, Qt::Key_Up);
}

// Fixture for start-ups on the small grid. Each test hands startUp a function that drives the
// window and afterwards checks the returned status. An ASSERT inside that function leaves only the
// function, not the test, so the code after startUp still runs and must not take for granted that
// the drive got to its end.
class MainWindowViewTest : public StartupTest
{
protected:
  // The parameter set is made once per process, for the first grid size: a
  // 20 x 20 start-up after a 100 x 100 one needs a set of its own.
  void SetUp() override
  {
    StartupTest::SetUp();
    // The size given here is of no account, since the next statement overwrites the whole object
    // with the current set. The shared instance is then changed by assignment and not exchanged
    // for another object, so pointers to it stay valid.
    _saved = std::make_unique<Params>(Pos2D(100, 100));
    *_saved = *ZereParam::getInstance(Pos2D(20, 20));
    *ZereParam::getInstance() = Params(Pos2D(20, 20));
  }
  // The parameter set is shared by the whole process, so it is put back before the next test can
  // read it. The order mirrors SetUp: the base class goes first there and last here.
  void TearDown() override
  {
    *ZereParam::getInstance() = *_saved;
    StartupTest::TearDown();
  }

  // Start-up with drive run in its loop; the window closes after drive,
  // also when an assertion left it early, which ends the loop.
  int startUp(const std::vector<std::string>& options, const std::function<void(MainWindow&)>& drive)
  {
    // Capturing drive by reference holds because it is a parameter of this function and the loop
    // runs inside this call. Closing the window after drive is what lets the call return.
    return StartupTest::startUp(options,
                                [&drive](MainWindow& w)
                                {
      drive(w);
      w.close();
    });
  }
  static MainInterface& itfc(MainWindow& w) { return *w.getInterface(); }
  // A tool box shows one page at a time, and a widget on a hidden page does not get the keyboard
  // focus. The page therefore has to be opened before keys are sent to its controls.
  static void openPage(MainWindow& w, QWidget* page)
  {
    w.ui().toolBoxVisualization->setCurrentWidget(page);
    settle();
  }
  // Steps the run on by a few published copies, then pauses it.
  static void runSteps(MainWindow& w, int steps)
  {
    // The same button starts and pauses, so the run must be paused on entry. The target is
    // relative: from time 5, two steps wait for 7. The run goes on between the check and the
    // second click, so it may stop later than that, and callers can only count on at least the
    // given steps.
    Simulation& sim = simulation(w);
    const int to = sim.getDisplayTime() + steps;
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    // An EXPECT and not an ASSERT, so that after a minute without success the second click is
    // still made and the run is not left going.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= to; }, 60000));
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    settle();
  }

  std::unique_ptr<Params> _saved;
};

// The first half only reads what start-up left, so it has to come before any click. From there on
// each section builds on the state the one before it left.
TEST_F(MainWindowViewTest, SetUpFillsThePagesInOrderAndTheHeightPlotReplacesTheOtherLayers)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    MainInterface& layers = itfc(w);
    showAndExpose(w);

    // The check boxes agree with the layer flags; the pages follow them.
    const struct
    {
      QCheckBox* box;
      bool flag;
    } flags[] = {{ui.checkBoxDrawAgents, layers._drawAgents},
                 {ui.checkBoxDrawSmoke, layers._drawSmoke},
                 {ui.checkBoxDrawGlyphs, layers._drawGlyphs},
                 {ui.checkBoxDrawIsolines, layers._drawIsolines},
                 {ui.checkBoxDrawHeightPlot, layers._drawHeightPlot},
                 {ui.checkBoxDrawGranulomaBorder, layers._drawGranulomaBorder},
                 {ui.checkBoxBlend, layers._blend}};
    // The table holds a copy of each flag from the moment it was built, while the box is asked
    // now. The two agree only as long as nothing is clicked in between.
    for (const auto& f : flags)
      EXPECT_EQ(f.box->isChecked(), f.flag) << f.box->objectName().toStdString();
    EXPECT_TRUE(ui.tabSmoke->isEnabled());
    EXPECT_FALSE(ui.tabGlyphs->isEnabled());
    EXPECT_FALSE(ui.groupBoxIsoline->isEnabled());
    EXPECT_FALSE(ui.horizontalSliderAlpha->isEnabled()) << "no blending at start";
    for (QCheckBox* print : {ui.checkBoxDrawTime, ui.checkBoxDrawOutcomes, ui.checkBoxDrawLengthScale})
      EXPECT_TRUE(print->isChecked());
    // isHidden is true only for a widget that was itself hidden. A test of isVisible could not
    // tell that from a widget whose tool box page is merely not the current one.
    EXPECT_TRUE(ui.groupBoxSliceVisualization->isHidden());
    EXPECT_TRUE(ui.groupBoxVisualizationWindows->isHidden());

    // The dataset boxes: every dataset, the border on 32, the others on TNF.
    const struct
    {
      QComboBox* combo;
      int selected;
    } datasets[] = {{ui.comboBoxGranulomaDataset, 32},   {ui.comboBoxSmokeDataset, 12},
                    {ui.comboBoxGlyphScalarDataset, 12}, {ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid, 12},
                    {ui.comboBoxHeightDataset, 12},      {ui.comboBoxHeightColorDataset, 12}};
    for (const auto& d : datasets)
    {
      // With 64 entries the positions run from 0 to 63, which is why the gradient names below are
      // compared at 0 and 63, the two ends of the list.
      EXPECT_EQ(d.combo->count(), 64) << d.combo->objectName().toStdString();
      EXPECT_EQ(d.combo->currentIndex(), d.selected) << d.combo->objectName().toStdString();
    }
    EXPECT_EQ(ui.comboBoxGranulomaDataset->currentText().toStdString(), "TNF + Attract + Ext. Mtb");
    EXPECT_EQ(ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid->itemText(0).toStdString(),
              ui.comboBoxGlyphScalarDataset->itemText(0).toStdString() + " grad");
    EXPECT_EQ(ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid->itemText(63).toStdString(),
              ui.comboBoxGlyphScalarDataset->itemText(63).toStdString() + " grad");
    const char* const glyphs[] = {"Hedgehog", "Cone", "Arrow", "Texture"};
    ASSERT_EQ(ui.comboBoxGlyphType->count(), 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ui.comboBoxGlyphType->itemText(i).toStdString(), glyphs[i]);
    // A spin box clamps what it is given to its maximum. Only with this limit do the huge values
    // of the glyph scaling test reach the conversion to int at all.
    EXPECT_EQ(ui.doubleSpinBoxGlyphScaling->maximum(), std::numeric_limits<double>::max());
    const char* const maps[] = {"Rainbow",        "Grayscale",        "Fire",
                                "Cool/Warm",      "Green/Red",        "Fixed",
                                "SingleColorRed", "SingleColorGreen", "SingleColorBlue"};
    ASSERT_EQ(ui.comboBoxScalarColoring->count(), 9);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(ui.comboBoxScalarColoring->itemText(i).toStdString(), maps[i]);
    const char* const sources[] = {"Smoke", "Glyphs", "Isolines", "Height plot"};
    ASSERT_EQ(ui.comboBoxColorMapSource->count(), 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ui.comboBoxColorMapSource->itemText(i).toStdString(), sources[i]);
    // A double spin box rounds its value to its decimals. Fifteen of them keep the rounding error
    // near 5e-16, and the 1e-12 tolerances in the scaling test depend on that.
    EXPECT_EQ(ui.doubleSpinBoxMin->decimals(), 15);

    // The current map took the colour controls: value -0.6, alpha 0.2.
    ColorMap* smoke = layers.getSmokeColorMap();
    // The offset is a tenth of the slider position: the value slider stands at -6 for the smoke in
    // the colour source test, which gives -0.6.
    EXPECT_FLOAT_EQ(smoke->_valueOffset, -0.6f);
    EXPECT_FLOAT_EQ(smoke->_alpha, 0.2f);
    EXPECT_EQ(smoke->_bins, 512);

    // The height plot is drawn instead of glyphs, smoke and isolines.
    clickCheckBox(ui.checkBoxDrawGlyphs);
    clickCheckBox(ui.checkBoxDrawIsolines);
    // All three layers must be on at this point, or finding them off after the next click would
    // show nothing. Smoke needed no click because it is drawn from the start.
    ASSERT_TRUE(layers._drawGlyphs && layers._drawIsolines && layers._drawSmoke);
    EXPECT_TRUE(ui.tabGlyphs->isEnabled());
    clickCheckBox(ui.checkBoxDrawHeightPlot);
    EXPECT_TRUE(layers._drawHeightPlot);
    EXPECT_TRUE(ui.tabHeightPlot->isEnabled());
    for (QCheckBox* box : {ui.checkBoxDrawGlyphs, ui.checkBoxDrawSmoke, ui.checkBoxDrawIsolines})
    {
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
      EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(layers._drawGlyphs || layers._drawSmoke || layers._drawIsolines);
    EXPECT_FALSE(ui.tabSmoke->isEnabled());
    EXPECT_FALSE(ui.tabGlyphs->isEnabled());
    clickCheckBox(ui.checkBoxDrawHeightPlot);
    EXPECT_FALSE(layers._drawHeightPlot);
    EXPECT_FALSE(ui.tabHeightPlot->isEnabled());
    for (QCheckBox* box : {ui.checkBoxDrawGlyphs, ui.checkBoxDrawSmoke, ui.checkBoxDrawIsolines})
    {
      EXPECT_FALSE(box->isChecked()) << "stays unchecked: " << box->objectName().toStdString();
      EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    }

    // The smoke page is off only while neither smoke nor isolines is drawn.
    const struct
    {
      // The first row is the state the height plot left behind, with both layers off, so it needs
      // no click and checks the page in that state.
      bool smoke, isolines, page;
    } pages[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& p : pages)
    {
      // A click toggles, so it is made only where the box differs from the row. From {true, false}
      // to {false, true} smoke is clicked off first and isolines on second, which passes through
      // the state with neither drawn.
      if (ui.checkBoxDrawSmoke->isChecked() != p.smoke)
        clickCheckBox(ui.checkBoxDrawSmoke);
      if (ui.checkBoxDrawIsolines->isChecked() != p.isolines)
        clickCheckBox(ui.checkBoxDrawIsolines);
      EXPECT_EQ(layers._drawSmoke, p.smoke);
      EXPECT_EQ(layers._drawIsolines, p.isolines);
      EXPECT_EQ(ui.tabSmoke->isEnabled(), p.page) << "smoke " << p.smoke << ", isolines " << p.isolines;
      EXPECT_EQ(ui.groupBoxIsoline->isEnabled(), p.isolines);
    }

    // Blending enables the two transparency sliders.
    clickCheckBox(ui.checkBoxBlend);
    EXPECT_TRUE(layers._blend);
    EXPECT_TRUE(ui.horizontalSliderAlpha->isEnabled());
    // (On the height page, which is off while the height plot is.)
    EXPECT_TRUE(ui.horizontalSliderHeightAlpha->isEnabledTo(ui.tabHeightPlot));
    // isEnabledTo asks whether the widget would be enabled if the page were. Plain isEnabled is
    // false for everything on a disabled page, whatever blending does.
    EXPECT_TRUE(ui.labelHeightGridTransparency->isEnabledTo(ui.tabHeightPlot));
    saveScreenshot(w.grab().toImage(), "mainwindow-view-toggles");
  });
  EXPECT_EQ(status, 0);
}

// The scaling box holds a double and the visualization an int, so the first part is about the
// conversion at both ends. The second part walks through the glyph types, where each step replaces
// the glyph object; _glyph is therefore read again for every check.
TEST_F(MainWindowViewTest, GlyphScalingIsTruncatedAndClampedAndACancelledTextureLeavesAHedgehog)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    GlyphVisualization& glyphs = itfc(w)._glyphVisualization;
    showAndExpose(w);
    clickCheckBox(ui.checkBoxDrawGlyphs);
    openPage(w, ui.tabGlyphs);

    // Typed: truncated toward zero.
    const struct
    {
      const char* typed;
      int scale;
    } typed[] = {{"2.75", 2}, {"0.5", 0}, {"7.9999", 7}, {"1", 1}};
    // The cases tell truncation from rounding: 7.9999 gives 7 where rounding would give 8, and 0.5
    // gives a scale of 0.
    for (const auto& t : typed)
    {
      typeInto(ui.doubleSpinBoxGlyphScaling, t.typed);
      EXPECT_EQ(glyphs._scaling, t.scale) << t.typed;
    }
    // Beyond the int range (the box goes to the largest double): the largest int.
    for (double huge : {1e300, 2147483648.0, std::numeric_limits<double>::max()})
    {
      // 2147483648 is one more than the largest int, the first whole number that no longer fits.
      // Converting such a double to int is undefined in C++, so the limit has to be applied before
      // the conversion and not after it.
      ui.doubleSpinBoxGlyphScaling->setValue(huge);
      EXPECT_EQ(glyphs._scaling, INT_MAX) << huge;
    }
    ui.doubleSpinBoxGlyphScaling->setValue(2147483647.0);
    EXPECT_EQ(glyphs._scaling, INT_MAX);

    QCheckBox* clamping = ui.checkBoxGlyphClamping;
    // The start state is read first and the check is on its opposite, so the test does not depend
    // on whether clamping is on by default.
    const bool clamped = clamping->isChecked();
    clickCheckBox(clamping);
    EXPECT_EQ(glyphs._clamping, !clamped);

    // Each type is a new glyph of its class.
    EXPECT_NE(dynamic_cast<GlyphHedgehog*>(glyphs._glyph), nullptr) << "the start";
    // dynamic_cast gives null for any other class, so each check identifies the concrete glyph and
    // not merely that there is one.
    chooseByKeys(ui.comboBoxGlyphType, 1);
    EXPECT_NE(dynamic_cast<GlyphCone*>(glyphs._glyph), nullptr);
    chooseByKeys(ui.comboBoxGlyphType, 2);
    EXPECT_NE(dynamic_cast<GlyphArrow*>(glyphs._glyph), nullptr);

    // "Texture" asks for the image; cancelled, the type goes back to a hedgehog.
    {
      DialogScript script;
      script.cancelFile();
      ASSERT_EQ(ui.comboBoxGlyphType->currentIndex(), 2);
      // One key press and not chooseByKeys: the cancelled choice puts the combo back on 0, so a
      // loop waiting for position 3 would walk 0, 1, 2 and ask for the image again without end.
      // The script is told its answer beforehand because the dialog has come and gone by the time
      // keyClick returns.
      QTest::keyClick(ui.comboBoxGlyphType, Qt::Key_Down);
      EXPECT_EQ(script.fileDialogs(), 1);
    }
    EXPECT_EQ(ui.comboBoxGlyphType->currentText().toStdString(), "Hedgehog");
    EXPECT_NE(dynamic_cast<GlyphHedgehog*>(glyphs._glyph), nullptr);
  });
  EXPECT_EQ(status, 0);
}

// The level sliders count in steps of 0.05, so 14 stands for 0.7 and 6 for 0.3. The first part
// checks the levels worked out from them, the second the border threshold, which has to arrive in
// the model simulation, the display simulation and the drawn contour alike.
TEST_F(MainWindowViewTest, IsolinesLevelsFollowTheSlidersAndTheBorderThresholdReachesBothCopies)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    MainInterface& layers = itfc(w);
    Simulation& sim = simulation(w);
    showAndExpose(w);
    clickCheckBox(ui.checkBoxDrawIsolines);
    openPage(w, ui.tabSmoke);

    // Min 14, max 6, three lines: the levels descend from the min slider's.
    typeInto(ui.spinBoxNumberOfIsolines, "3");
    // Set one short of the goal, so that the last step from 13 to 14 comes from a key press.
    ui.horizontalSliderIsolinesMin->setValue(13);
    ui.horizontalSliderIsolinesMin->setFocus();
    QTest::keyClick(ui.horizontalSliderIsolinesMin, Qt::Key_Right);
    ui.horizontalSliderIsolinesMax->setValue(6);
    ASSERT_EQ(ui.horizontalSliderIsolinesMin->value(), 14);
    // A reference to the visualization's own vector, so later checks see the levels as they are
    // then. Three lines between 0.7 and 0.3 are (0.7 - 0.3) / 2 = 0.2 apart, which gives 0.7, 0.5
    // and 0.3.
    const std::vector<float>& levels = layers._isolinesVisualization._isoValues;
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_FLOAT_EQ(levels[0], 0.7f);
    EXPECT_FLOAT_EQ(levels[1], 0.5f);
    EXPECT_FLOAT_EQ(levels[2], 0.3f);
    EXPECT_TRUE(ui.horizontalSliderIsolinesMax->isEnabled());
    // The labels in dataset units, four decimals.
    const ScalarNormalizer& iso = layers._isolinesNormalizer;
    EXPECT_EQ(ui.labelIsolinesMin->text(), QString::number(iso.denormalize(0.7f), 'f', 4));
    EXPECT_EQ(ui.labelIsolinesMax->text(), QString::number(iso.denormalize(0.3f), 'f', 4));
    typeInto(ui.doubleSpinBoxIsolinesLineWidth, "2.5");
    EXPECT_FLOAT_EQ(layers._isolinesVisualization._lineWidth, 2.5f);

    // One line: the max slider off, moved onto the min slider.
    typeInto(ui.spinBoxNumberOfIsolines, "1");
    // With a single line there is no spacing to work out, and the level is the min slider's alone:
    // still 14, so 0.7.
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_FLOAT_EQ(levels[0], 0.7f);
    EXPECT_FALSE(ui.horizontalSliderIsolinesMax->isEnabled());
    EXPECT_EQ(ui.horizontalSliderIsolinesMax->value(), 14);
    EXPECT_EQ(ui.labelIsolinesMax->text(), ui.labelIsolinesMin->text());

    // The border threshold in single precision, in both copies.
    openPage(w, ui.tabVisualization);
    QSlider* threshold = ui.horizontalSliderGranulomaBorderThreshold;
    // Position 10 stands for 0.5, again 0.05 a step. One half is exact in binary, so plain
    // equality holds here.
    EXPECT_EQ(threshold->value(), 10);
    EXPECT_EQ(sim.getModelSimulation().getAreaThresholdTNF(), 0.5);
    // The threshold can be moved while the border is drawn.
    EXPECT_FALSE(threshold->isEnabled());
    clickCheckBox(ui.checkBoxDrawGranulomaBorder);
    EXPECT_TRUE(layers._drawGranulomaBorder);
    // A disabled slider ignores keys. Were it still disabled, Home and End would do nothing and
    // the checks below would fail for a misleading reason.
    ASSERT_TRUE(threshold->isEnabled());
    threshold->setFocus();
    QTest::keyClick(threshold, Qt::Key_Home);
    ASSERT_EQ(threshold->value(), 1);
    // This is 0.05 rounded to float and then widened to double. The double 0.05 is a different
    // number, so the exact comparison fails if the threshold is ever worked out in double
    // precision.
    EXPECT_EQ(sim.getModelSimulation().getAreaThresholdTNF(), 0.05000000074505806);
    EXPECT_EQ(sim.getDisplaySimulation().getAreaThresholdTNF(), 0.05000000074505806);
    ASSERT_EQ(layers._granulomaVisualization._isoValues.size(), 1u);
    EXPECT_EQ(layers._granulomaVisualization._isoValues[0], 0.05f);
    QTest::keyClick(threshold, Qt::Key_End);
    EXPECT_EQ(sim.getModelSimulation().getAreaThresholdTNF(), 1.0);
    EXPECT_EQ(sim.getDisplaySimulation().getAreaThresholdTNF(), 1.0);
    clickCheckBox(ui.checkBoxDrawGranulomaBorder);
    EXPECT_FALSE(layers._drawGranulomaBorder);
    // Hiding the border leaves the threshold where it was last set, at 1.0, and does not bring
    // back the 0.5 of the start.
    EXPECT_EQ(sim.getModelSimulation().getAreaThresholdTNF(), 1.0);
    saveScreenshot(w.grab().toImage(), "mainwindow-view-isolines-page");
  });
  EXPECT_EQ(status, 0);
}

// The colour controls are shared by four layers, and the source box decides whose map they show
// and change. The test switches to and fro and checks that showing a map does not alter it, and
// that a change reaches only the chosen layer.
TEST_F(MainWindowViewTest, ColourSourceShowsEachLayersOwnMapAndEveryPositionSurvivesTheRoundTrip)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    MainInterface& layers = itfc(w);
    showAndExpose(w);
    w.ui().toolBoxVisualization->setCurrentWidget(ui.tabColorMapping);
    // The type must be registered before the spy is made, because the spy looks up the signal's
    // argument types when it is constructed.
    qRegisterMetaType<ColorMap*>();
    // updateColorMap is overloaded, so the version with the ColorMap* argument has to be picked
    // out by its type.
    QSignalSpy colorBar(&w, QOverload<ColorMap*>::of(&MainWindow::updateColorMap));

    // The glyph layer's own map, not the smoke settings.
    QComboBox* source = ui.comboBoxColorMapSource;
    chooseByKeys(source, 1);
    ASSERT_EQ(source->currentIndex(), 1);
    EXPECT_EQ(ui.comboBoxScalarColoring->currentText().toStdString(), "Grayscale");
    EXPECT_EQ(ui.spinBoxNumberOfColors->value(), 512);
    EXPECT_FALSE(ui.checkBoxReverseColorMap->isChecked());
    EXPECT_EQ(ui.horizontalSliderHue->value(), 0);
    EXPECT_EQ(ui.horizontalSliderSat->value(), 0);
    EXPECT_EQ(ui.horizontalSliderVal->value(), 0);
    EXPECT_EQ(ui.horizontalSliderAlpha->value(), 4);
    EXPECT_EQ(layers.getGlyphColorMap()->getType(), 1);
    ASSERT_FALSE(colorBar.isEmpty());
    EXPECT_EQ(colorBar.last().at(0).value<ColorMap*>(), layers.getGlyphColorMap()) << "the bar shows the new map";

    // Hue 7 on the smoke: a new map with offset 0.7, kept over a round trip.
    chooseByKeys(source, 0);
    EXPECT_EQ(ui.horizontalSliderVal->value(), -6) << "the smoke's own value offset";
    ui.horizontalSliderHue->setValue(6);
    // Counted after the slider was set to 6, so that only the key step from 6 to 7 falls between
    // the two counts. Taken one line earlier, the count would include the map made for 6 as well.
    const int announced = colorBar.count();
    ui.horizontalSliderHue->setFocus();
    QTest::keyClick(ui.horizontalSliderHue, Qt::Key_Right);
    ASSERT_EQ(ui.horizontalSliderHue->value(), 7);
    ASSERT_EQ(colorBar.count(), announced + 1) << "a new map, announced to the colour bar";
    EXPECT_EQ(colorBar.last().at(0).value<ColorMap*>(), layers.getSmokeColorMap());
    EXPECT_FLOAT_EQ(layers.getSmokeColorMap()->_hueOffset, 0.7f);
    chooseByKeys(source, 1);
    EXPECT_EQ(ui.horizontalSliderHue->value(), 0);
    chooseByKeys(source, 0);
    EXPECT_EQ(ui.horizontalSliderHue->value(), 7);
    EXPECT_FLOAT_EQ(layers.getSmokeColorMap()->_hueOffset, 0.7f);

    // Every position of every colour slider, and the other settings, come
    // back unchanged after switching the source away and back.
    struct Slider
    {
      QSlider* slider;
      int from, to;
    };
    const Slider sliders[] = {{ui.horizontalSliderHue, -10, 10},
                              {ui.horizontalSliderSat, -10, 10},
                              {ui.horizontalSliderVal, -10, 10},
                              {ui.horizontalSliderAlpha, 1, 20}};
    // The sliders hold ints and the map floats, so the way back must round. The float nearest 0.7
    // is 0.699999988; ten times that in double is 6.99999988, which truncation would turn into 6.
    // The first three sliders have 21 positions each and alpha 20, which makes 83 round trips.
    for (const Slider& s : sliders)
      for (int position = s.from; position <= s.to; ++position)
      {
        // Set from code because the alpha slider is disabled while blending is off. setValue works
        // on a disabled slider, whereas keys would be ignored.
        s.slider->setValue(position);
        source->setCurrentIndex(2);
        source->setCurrentIndex(0);
        EXPECT_EQ(s.slider->value(), position) << s.slider->objectName().toStdString();
      }
    chooseByKeys(ui.comboBoxScalarColoring, 3);
    typeInto(ui.spinBoxNumberOfColors, "17");
    clickCheckBox(ui.checkBoxReverseColorMap);
    source->setCurrentIndex(3);
    EXPECT_EQ(ui.comboBoxScalarColoring->currentIndex(), 0) << "the height plot's rainbow";
    EXPECT_EQ(ui.spinBoxNumberOfColors->value(), 512);
    source->setCurrentIndex(0);
    EXPECT_EQ(ui.comboBoxScalarColoring->currentText().toStdString(), "Cool/Warm");
    EXPECT_EQ(ui.spinBoxNumberOfColors->value(), 17);
    EXPECT_TRUE(ui.checkBoxReverseColorMap->isChecked());
    // Fetched only after the last change. Changing a setting makes a new map, so a pointer taken
    // before the type, the number of colours and the direction were set would no longer be the
    // layer's map.
    const ColorMap* smoke = layers.getSmokeColorMap();
    EXPECT_EQ(smoke->getType(), 3);
    EXPECT_EQ(smoke->_bins, 17);
    EXPECT_TRUE(smoke->_reverse);
    EXPECT_EQ(colorBar.last().at(0).value<ColorMap*>(), smoke);
    EXPECT_EQ(layers.getHeightColorMap()->getType(), 0) << "the other layers keep their maps";
    saveScreenshot(w.grab().toImage(), "mainwindow-colormap-page");
  });
  EXPECT_EQ(status, 0);
}

// Method 1 lets the range follow the data and method 0 holds what was typed, which shows in the
// normaliser's _fixed flag. The test runs the model on between checks, since the difference only
// appears when the grid is refreshed.
TEST_F(MainWindowViewTest, ScalingFollowsEachRefreshAndClampingFixesTheTypedRange)
{
  const int status = startUp(smallWith({"--timesteps", "100"}),
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    MainInterface& layers = itfc(w);
    showAndExpose(w);
    openPage(w, ui.tabColorMapping);
    // A smoke dataset with a range at step 0: the cell density.
    ui.comboBoxSmokeDataset->setCurrentIndex(29);
    // Both are references to members of the interface, so their fields are read anew in each
    // check, also after another dataset has been chosen.
    const ScalarNormalizer& smoke = layers._smokeNormalizer;
    const ScalarGrid& grid = layers._scalarSmokeGrid;

    chooseByKeys(ui.comboBoxMappingMethod, 1);
    EXPECT_EQ(ui.comboBoxMappingMethod->currentText().toStdString(), "Scaling (real-time)");
    EXPECT_FALSE(smoke._fixed);
    for (QWidget* box : {static_cast<QWidget*>(ui.doubleSpinBoxMin), static_cast<QWidget*>(ui.doubleSpinBoxMax),
                         static_cast<QWidget*>(ui.pushButtonRescale)})
      EXPECT_FALSE(box->isEnabled());
    // The boxes hold doubles rounded to 15 decimals and the grid holds floats, hence a tolerance
    // here where the normaliser is compared with the grid exactly.
    EXPECT_NEAR(ui.doubleSpinBoxMin->value(), grid._min, 1e-12);
    EXPECT_NEAR(ui.doubleSpinBoxMax->value(), grid._max, 1e-12);
    // Guards the checks above: with an empty range, boxes that merely stood at a shared default
    // could pass.
    ASSERT_LT(grid._min, grid._max);

    // Another dataset: the boxes show its range at once.
    const float oldMax = grid._max;
    // No step is run before the next checks, so the boxes must have been updated by the choice
    // itself and not by a later refresh.
    ui.comboBoxSmokeDataset->setCurrentIndex(12);
    EXPECT_NE(grid._max, oldMax);
    EXPECT_NEAR(ui.doubleSpinBoxMax->value(), grid._max, 1e-12);
    runSteps(w, 2);
    EXPECT_NEAR(ui.doubleSpinBoxMin->value(), grid._min, 1e-12) << "each refresh shows the grid's range";
    EXPECT_NEAR(ui.doubleSpinBoxMax->value(), grid._max, 1e-12);
    EXPECT_EQ(smoke._max, grid._max);

    // Clamping: the typed range is the normaliser's and stays over refreshes.
    chooseByKeys(ui.comboBoxMappingMethod, 0);
    EXPECT_TRUE(smoke._fixed);
    for (QWidget* box : {static_cast<QWidget*>(ui.doubleSpinBoxMin), static_cast<QWidget*>(ui.doubleSpinBoxMax),
                         static_cast<QWidget*>(ui.pushButtonRescale)})
      EXPECT_TRUE(box->isEnabled());
    typeInto(ui.doubleSpinBoxMin, "-2.5");
    typeInto(ui.doubleSpinBoxMax, "40");
    // -2.5 and 40 are exact in binary, so the typed doubles survive the narrowing to float and can
    // be compared for equality.
    EXPECT_EQ(smoke._min, -2.5f);
    EXPECT_EQ(smoke._max, 40.0f);
    runSteps(w, 1);
    EXPECT_EQ(smoke._min, -2.5f);
    EXPECT_EQ(smoke._max, 40.0f);
    EXPECT_EQ(ui.doubleSpinBoxMax->value(), 40.0);
    // Rescale takes the grid's range once.
    QTest::mouseClick(ui.pushButtonRescale, Qt::LeftButton);
    EXPECT_EQ(smoke._min, grid._min);
    EXPECT_EQ(smoke._max, grid._max);
    EXPECT_TRUE(smoke._fixed);

    // The height page: scaling shows the height grid's range with 7 decimals.
    clickCheckBox(ui.checkBoxDrawHeightPlot);
    openPage(w, ui.tabHeightPlot);
    chooseByKeys(ui.comboBoxHeightMappingMethod, 1);
    EXPECT_FALSE(layers._heightNormalizer._fixed);
    EXPECT_FALSE(ui.pushButtonHeightRescale->isEnabled());
    EXPECT_EQ(ui.doubleSpinBoxHeightMin->decimals(), 7);
    runSteps(w, 1);
    // The tolerance goes with the 7 decimals checked above: rounding to them is off by at most
    // 5e-8.
    EXPECT_NEAR(ui.doubleSpinBoxHeightMax->value(), layers._scalarHeightGrid._max, 1e-7);
    chooseByKeys(ui.comboBoxHeightMappingMethod, 0);
    EXPECT_TRUE(layers._heightNormalizer._fixed);
    EXPECT_EQ(ui.doubleSpinBoxHeightMin->decimals(), 3);
    typeInto(ui.doubleSpinBoxHeightMax, "3");
    EXPECT_EQ(layers._heightNormalizer._max, 3.0f);
    // Blending is off, so the slider is set from code. Seven steps of 0.05 make 0.35.
    ui.horizontalSliderHeightAlpha->setValue(7);
    EXPECT_FLOAT_EQ(layers._heightPlotVisualization._gridAlpha, 0.35f);
  });
  EXPECT_EQ(status, 0);
}

// Positions in the method number box count from 0, so "Method 2" is test slot 1. An empty slot is
// a null pointer in both model copies, and looking at it must leave it so.
TEST_F(MainWindowViewTest, WithoutASecondTestMethodTwoShowsNoneAndChangesNothing)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    w.ui().toolBoxSimulation->setCurrentWidget(ui.tabOutcome);
    showAndExpose(w);
    ASSERT_EQ(ui.comboBoxOutcomeNumber->count(), 2);
    EXPECT_EQ(ui.comboBoxOutcomeNumber->itemText(1).toStdString(), "Method 2");
    ASSERT_EQ(ui.comboBoxOutcomeMethod->count(), 3);
    const char* const methods[] = {"Area", "Mtb.", "None"};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ui.comboBoxOutcomeMethod->itemText(i).toStdString(), methods[i]);
    ASSERT_EQ(sim.getModelSimulation().getTTest(1), nullptr);
    // May be null when start-up set no test. The next check then expects entry 2, "None";
    // otherwise the test's method number serves directly as the position in the combo box. The
    // pointer is kept to show at the end that the slot still holds the same object.
    const TTest* first = sim.getModelSimulation().getTTest(0);

    // Starts out showing test 1 as start-up set it.
    EXPECT_EQ(ui.comboBoxOutcomeMethod->currentIndex(), first ? first->getMethod() : 2);

    ui.comboBoxOutcomeNumber->setFocus();
    QTest::keyClick(ui.comboBoxOutcomeNumber, Qt::Key_Down);
    ASSERT_EQ(ui.comboBoxOutcomeNumber->currentIndex(), 1);
    EXPECT_EQ(ui.comboBoxOutcomeMethod->currentText().toStdString(), "None");
    EXPECT_EQ(ui.spinBoxOutcomeSamplePeriod->value(), 1);
    EXPECT_EQ(ui.spinBoxOutcomeTestPeriod->value(), 2);
    EXPECT_EQ(ui.doubleSpinBoxOutcomeAlpha->value(), 0.05);
    for (QWidget* widget :
         {static_cast<QWidget*>(ui.labelOutcomeAlpha), static_cast<QWidget*>(ui.doubleSpinBoxOutcomeAlpha),
          static_cast<QWidget*>(ui.labelOutcomeSamplePeriod), static_cast<QWidget*>(ui.spinBoxOutcomeSamplePeriod),
          static_cast<QWidget*>(ui.labelOutcomeTestPeriod), static_cast<QWidget*>(ui.spinBoxOutcomeTestPeriod)})
      EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    // Filling the controls for another test changes their values, and Qt by default emits the same
    // signals for that as for a person's edits. These checks show that none of them was taken as a
    // change: slot 1 is still empty and slot 0 holds the same test.
    EXPECT_EQ(sim.getModelSimulation().getTTest(1), nullptr);
    EXPECT_EQ(sim.getDisplaySimulation().getTTest(1), nullptr);
    EXPECT_EQ(sim.getModelSimulation().getTTest(0), first) << "showing a test changes none";
    saveScreenshot(w.grab().toImage(), "mainwindow-outcome-none");
  });
  EXPECT_EQ(status, 0);
}

// Alpha and the test period can change on a running test, while the method cannot: choosing
// another one replaces the test. The test tells these apart by the object's address and by its
// sample count.
TEST_F(MainWindowViewTest, AnAreaTestKeepsItsSamplesOverAlphaAndStartsAfreshOnAnotherMethod)
{
  // The argument names the method, the sample period and the test period, as the first checks in
  // the drive show: Area, 1 and 144.
  const int status = startUp(smallWith({"--test1", "a,1,144", "--timesteps", "100"}),
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    Simulation& sim = simulation(w);
    w.ui().toolBoxSimulation->setCurrentWidget(ui.tabOutcome);
    showAndExpose(w);
    // Shown as start-up set it up.
    EXPECT_EQ(ui.comboBoxOutcomeNumber->currentIndex(), 0);
    EXPECT_EQ(ui.comboBoxOutcomeMethod->currentText().toStdString(), "Area");
    EXPECT_EQ(ui.spinBoxOutcomeSamplePeriod->value(), 1);
    EXPECT_EQ(ui.spinBoxOutcomeTestPeriod->value(), 144);
    EXPECT_TRUE(ui.doubleSpinBoxOutcomeAlpha->isEnabled());

    runSteps(w, 3);
    const TTest* model = sim.getModelSimulation().getTTest(0);
    const TTest* display = sim.getDisplaySimulation().getTTest(0);
    ASSERT_TRUE(model && display);
    const int samples = model->getCur().getN();
    // With a sample period of 1, three steps give at least three samples, and more if the run
    // overshot. The run is paused from here, so the exact number can be compared after each edit.
    ASSERT_GE(samples, 3);
    // The view writes the test's status, and None for the slot without one.
    GLWindow& view = *w.getGLWindow();
    const YbStatus first = sim.getDisplaySimulation().getStats().getStatus(0);
    EXPECT_EQ(view._outcomeStatus[0], first);
    EXPECT_EQ(view._outcomeStatus[1], YB_NONE);
    // Draws a frame now, so that the texts read next belong to the state after the steps. The
    // first slot gives its status and the empty one "None", joined by a comma.
    view.grabFrameBuffer();
    EXPECT_TRUE(view._ui.glWidget->frameTexts().contains(QString(ybStatusText(first)) + ", None"))
        << view._ui.glWidget->frameTexts().join(" | ").toStdString();

    typeInto(ui.doubleSpinBoxOutcomeAlpha, "0.1");
    EXPECT_EQ(sim.getModelSimulation().getTTest(0), model) << "the same test";
    // The address alone would not show that the samples survived; the same count does.
    EXPECT_EQ(sim.getModelSimulation().getTTest(0)->getCur().getN(), samples);
    EXPECT_EQ(model->getAlpha(), 0.1);
    EXPECT_EQ(sim.getDisplaySimulation().getTTest(0)->getAlpha(), 0.1);
    typeInto(ui.spinBoxOutcomeTestPeriod, "288");
    EXPECT_EQ(model->getTestPeriod(), 288);
    EXPECT_EQ(sim.getDisplaySimulation().getTTest(0)->getTestPeriod(), 288);
    EXPECT_EQ(model->getCur().getN(), samples);

    chooseByKeys(ui.comboBoxOutcomeMethod, 1);
    for (YbSimulation* copy : {&sim.getModelSimulation(), &sim.getDisplaySimulation()})
    {
      // Fetched again from each copy, because the pointers taken earlier belong to the replaced
      // tests. The samples start from 0, but the settings typed before, 0.1 and 288, carry over to
      // the new test.
      const TTest* fresh = copy->getTTest(0);
      ASSERT_NE(fresh, nullptr);
      EXPECT_EQ(fresh->getMethod(), OUTCOME_MTB);
      EXPECT_EQ(fresh->getCur().getN(), 0) << "a fresh test";
      EXPECT_EQ(fresh->getAlpha(), 0.1);
      EXPECT_EQ(fresh->getTestPeriod(), 288);
    }
    chooseByKeys(ui.comboBoxOutcomeMethod, 2);
    EXPECT_EQ(sim.getModelSimulation().getTTest(0), nullptr);
    EXPECT_EQ(sim.getDisplaySimulation().getTTest(0), nullptr);
    EXPECT_FALSE(ui.spinBoxOutcomeTestPeriod->isEnabled());
    // Its last status stays in the record; the view no longer shows it.
    runSteps(w, 1);
    // The view's status is checked after another step, since it is brought up to date by a refresh
    // and the slot has been empty since the last one.
    EXPECT_EQ(view._outcomeStatus[0], YB_NONE);
  });
  EXPECT_EQ(status, 0);
}

// How many pixels of the centre square (half the side) differ between two frames.
int differingInCentre(const QImage& a, const QImage& b)
{
  // Counts exact differences of colour. In a 400 x 400 frame both axes run from 100 to 299, so
  // 40000 pixels are compared. The range comes from a alone, so both frames must have the same
  // size.
  int count = 0;
  for (int y = a.height() / 4; y < 3 * a.height() / 4; ++y)
    for (int x = a.width() / 4; x < 3 * a.width() / 4; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        ++count;
  return count;
}

// One frame with smoke alone is the reference. Each layer is switched on, grabbed and switched off
// again before the next, so every difference comes from a single layer. The height plot goes last
// because it switches the others off and does not bring them back.
TEST_F(MainWindowViewTest, IsolinesGlyphsAndTheHeightPlotEachChangeTheViewOverTheGrid)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    showAndExpose(w);
    // The cell density has a range at step 0: every layer shows it.
    for (QComboBox* combo :
         {ui.comboBoxSmokeDataset, ui.comboBoxGlyphScalarDataset, ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid,
          ui.comboBoxHeightDataset, ui.comboBoxHeightColorDataset})
      combo->setCurrentIndex(29);
    // A view of its own with a known size, connected to the same signal so that changes in the
    // controls reach it. It lives until the end of this function, and Qt drops the connection when
    // it is destroyed.
    GLWindow view(w.getInterface(), 400, 400);
    QObject::connect(&w, &MainWindow::updateGL, &view, &GLWindow::updateWindow);
    showAndExpose(view);
    // These two clicks come before the reference frame and are not undone, so the border and the
    // agents are the same in each frame compared.
    clickCheckBox(ui.checkBoxDrawGranulomaBorder);
    clickCheckBox(ui.checkBoxDrawAgents);
    const QImage smoke = view.grabFrameBuffer();
    saveScreenshot(smoke, "view-smoke");

    // Isolines and glyphs coloured over the grid's own range.
    for (int source : {1, 2})
    {
      // The mapping box acts on the layer chosen as source, so the source has to be set first: 1
      // is the glyphs, 2 the isolines.
      ui.comboBoxColorMapSource->setCurrentIndex(source);
      ui.comboBoxMappingMethod->setCurrentIndex(1);
    }
    clickCheckBox(ui.checkBoxDrawIsolines);
    typeInto(ui.spinBoxNumberOfIsolines, "5");
    const QImage isolines = view.grabFrameBuffer();
    saveScreenshot(isolines, "view-isolines");
    EXPECT_GT(differingInCentre(smoke, isolines), 50);
    clickCheckBox(ui.checkBoxDrawIsolines);

    clickCheckBox(ui.checkBoxDrawGlyphs);
    ui.doubleSpinBoxGlyphScaling->setValue(10);
    const QImage glyphs = view.grabFrameBuffer();
    saveScreenshot(glyphs, "view-glyphs");
    EXPECT_GT(differingInCentre(smoke, glyphs), 50);
    clickCheckBox(ui.checkBoxDrawGlyphs);

    clickCheckBox(ui.checkBoxDrawHeightPlot);
    const QImage height = view.grabFrameBuffer();
    saveScreenshot(height, "view-height-plot");
    EXPECT_GT(differingInCentre(smoke, height), 50);
  });
  EXPECT_EQ(status, 0);
}
}  // namespace

namespace
{
// Whether name is a texture of the view's GL context.
bool isViewTexture(GLWindow& view, unsigned int name)
{
  GLWidget* gl = view._ui.glWidget;
  // glIsTexture answers for the context that is current, and the same number can mean nothing in
  // another context. The view's context is released again afterwards, so later code cannot come to
  // lean on it by accident.
  gl->makeCurrent();
  const bool texture = glIsTexture(name) == GL_TRUE;
  gl->doneCurrent();
  return texture;
}

// The texture glyph's own texture, or 0 for another glyph.
unsigned int textureOf(const Glyph* glyph)
{
  // The cast gives null both for another glyph class and for a null pointer. 0 can stand for
  // "none" because GL does not give it out as a texture name.
  const auto* texture = dynamic_cast<const GlyphTexture*>(glyph);
  return texture ? texture->getTexName() : 0;
}

// A 16 x 16 magenta image for a texture glyph; whether it was written.
bool saveMagentaImage(const QString& file)
{
  // The colour is opaque and the same one the frame is searched for below. save picks the file
  // format from the name's suffix.
  QImage magenta(16, 16, QImage::Format_RGBA8888);
  magenta.fill(QColor(255, 0, 255));
  return magenta.save(file);
}
}  // namespace

// The texture glyph's GL texture belongs to the view whatever context was
// current when the type was chosen: made there, drawn from there, and
// released there when the glyph is replaced.
TEST_F(MainWindowViewTest, TextureGlyphsAreMadeAndReleasedInTheViewsContext)
{
  // Declared outside the drive so that the image lasts for the whole run; the directory is deleted
  // with this object.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString image = dir.filePath("magenta.png");
  ASSERT_TRUE(saveMagentaImage(image));
  const int status = startUp(small,
                             [&](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    GLWindow& view = *w.getGLWindow();
    showAndExpose(w);
    showAndExpose(view);
    // Dataset 29 already has a range at step 0, so there is something to draw although this test
    // never runs the model.
    for (QComboBox* combo : {ui.comboBoxGlyphScalarDataset, ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid})
      combo->setCurrentIndex(29);
    clickCheckBox(ui.checkBoxDrawSmoke);
    clickCheckBox(ui.checkBoxDrawAgents);
    clickCheckBox(ui.checkBoxDrawGlyphs);
    ui.doubleSpinBoxGlyphScaling->setValue(10);
    openPage(w, ui.tabGlyphs);
    GlyphVisualization& glyphs = itfc(w)._glyphVisualization;

    // Texture, arrow, texture, texture again by another image, hedgehog:
    // each texture made is one of the view's, each replaced one is gone.
    std::vector<unsigned int> made;
    // Positions in the type box: 3 is the texture, 2 the arrow, 0 the hedgehog. Ending on a type
    // other than texture matters, because only then has the last texture been replaced as well and
    // can be checked with the others.
    const int types[] = {3, 2, 3, 3, 0};
    for (const int type : types)
    {
      // Nothing current, as when no view has drawn since the last frame.
      if (QOpenGLContext* current = QOpenGLContext::currentContext())
        current->doneCurrent();
      // A new script each round, so its count of dialogs covers this round alone: one for a
      // texture, none otherwise.
      DialogScript script;
      if (type == 3)
        script.chooseFile(image);
      // When the box already stands on "Texture", no key press would change it and no signal would
      // come, so the second texture in a row is asked for directly.
      if (type == 3 && ui.comboBoxGlyphType->currentIndex() == 3)
        w.setGlyph("Texture");
      else
        chooseByKeys(ui.comboBoxGlyphType, type);
      EXPECT_EQ(script.fileDialogs(), type == 3 ? 1 : 0);
      const unsigned int name = textureOf(glyphs._glyph);
      if (type != 3)
      {
        EXPECT_EQ(name, 0u);
        continue;
      }
      ASSERT_NE(name, 0u);
      EXPECT_TRUE(isViewTexture(view, name));
      made.push_back(name);
      if (made.size() == 1)
      {
        const QImage frame = view.grabFrameBuffer();
        saveScreenshot(frame, "view-texture-glyphs");
        int magentaPixels = 0;
        // A few levels of difference per channel are allowed, so small rounding while drawing does
        // not matter.
        for (int y = 0; y < frame.height(); ++y)
          for (int x = 0; x < frame.width(); ++x)
            magentaPixels += pixelNear(frame, x, y, 255, 0, 255, 3) ? 1 : 0;
        EXPECT_GT(magentaPixels, 50) << "the glyphs drawn with the image";
      }
    }
    // GL may give a freed name out again, so the three names need not differ. That is why they are
    // checked only here, when no texture glyph is left: a check straight after a replacement could
    // meet the new texture under the old name.
    ASSERT_EQ(made.size(), 3u);
    for (const unsigned int name : made)
      EXPECT_FALSE(isViewTexture(view, name)) << "texture " << name << " released";
  });
  EXPECT_EQ(status, 0);
}

// A texture glyph still chosen when the program ends is released in the
// view's context while the view has it: at the view's last moment, its
// context current, the interface holds another glyph and the texture is gone.
TEST_F(MainWindowViewTest, ATextureGlyphChosenAtTheEndIsReleasedBeforeTheViewGoes)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString image = dir.filePath("magenta.png");
  ASSERT_TRUE(saveMagentaImage(image));
  // Filled in when the view's context goes and read after startUp has returned, when the window is
  // no longer there to ask; hence it is declared outside the drive. The defaults of the last two
  // fields are also the passing results, so seen must be checked before them.
  struct ViewEnd
  {
    bool seen = false;
    unsigned int heldTexture = 0;
    bool textureAlive = false;
  } end;
  unsigned int name = 0;
  const int status = startUp(small,
                             [&](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    GLWindow& view = *w.getGLWindow();
    showAndExpose(w);
    showAndExpose(view);
    clickCheckBox(ui.checkBoxDrawGlyphs);
    openPage(w, ui.tabGlyphs);
    {
      DialogScript script;
      script.chooseFile(image);
      chooseByKeys(ui.comboBoxGlyphType, 3);
      EXPECT_EQ(script.fileDialogs(), 1);
    }
    const GlyphVisualization& glyphs = itfc(w)._glyphVisualization;
    name = textureOf(glyphs._glyph);
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(isViewTexture(view, name));
    // The view's context, about to go, can still be made current here.
    GLWidget* gl = view._ui.glWidget;
    // The slot runs after the drive has returned. gl and name are therefore copied, end belongs to
    // the test itself, and glyphs is a reference already, so its capture refers to the interface's
    // member and not to a local object.
    QObject::connect(gl->context(), &QOpenGLContext::aboutToBeDestroyed,
                     [&end, &glyphs, gl, name]
                     {
      end.seen = true;
      end.heldTexture = textureOf(glyphs._glyph);
      gl->makeCurrent();
      end.textureAlive = glIsTexture(name) == GL_TRUE;
      gl->doneCurrent();
    });
  });
  EXPECT_EQ(status, 0);
  // Asserted again because an assertion in the drive only left the drive. With name still 0, the
  // checks that follow would say nothing about a texture.
  ASSERT_NE(name, 0u);
  ASSERT_TRUE(end.seen) << "the view's context went";
  EXPECT_EQ(end.heldTexture, 0u) << "the texture glyph was replaced before the view went";
  EXPECT_FALSE(end.textureAlive) << "texture " << name << " released in the view's context";
}

// Datasets, colour maps and glyphs are replaced whole, the old one freed:
// many changes through the controls (the sanitizer run's leak check covers
// the freeing) leave each layer with what was chosen last, and a dataset
// chosen again samples as it did the first time.
TEST_F(MainWindowViewTest, ManyDatasetColourMapAndGlyphChangesLeaveTheLastChoice)
{
  const int status = startUp(small,
                             [](MainWindow& w)
                             {
    Ui_MainWindowClass& ui = w.ui();
    MainInterface& layers = itfc(w);
    GLWindow& view = *w.getGLWindow();
    showAndExpose(w);
    showAndExpose(view);
    clickCheckBox(ui.checkBoxDrawSmoke);
    clickCheckBox(ui.checkBoxDrawGlyphs);
    runSteps(w, 2);
    // Reads the grid afresh at each call and returns a copy, so the first result is not touched by
    // later datasets.
    const auto smokeValues = [&layers]
    {
      std::vector<float> values;
      for (const ScalarGrid::Cell& cell : layers._scalarSmokeGrid._cells)
        values.push_back(cell.value);
      return values;
    };
    // The run is paused after its steps and never resumed, so dataset 29 is sampled from the same
    // model state now and at the end. That is what allows an exact comparison of floats.
    ui.comboBoxSmokeDataset->setCurrentIndex(29);
    const std::vector<float> first = smokeValues();

    QComboBox* const datasets[] = {ui.comboBoxSmokeDataset, ui.comboBoxGlyphScalarDataset,
                                   ui.comboBoxGlyphScalarDatasetForVectorGlyphGrid};
    const int hedgehogConeArrow[] = {0, 1, 2};
    for (int round = 0; round < 3; ++round)
    {
      // Choosing by index passes through every dataset, up to 192 replacements a round for the
      // three boxes. The maps add up to 36, nine types for each of four sources.
      for (QComboBox* combo : datasets)
        for (int i = 0; i < combo->count(); ++i)
          combo->setCurrentIndex(i);
      for (int source = 0; source < ui.comboBoxColorMapSource->count(); ++source)
      {
        ui.comboBoxColorMapSource->setCurrentIndex(source);
        for (int type = 0; type < ui.comboBoxScalarColoring->count(); ++type)
          ui.comboBoxScalarColoring->setCurrentIndex(type);
      }
      for (const int type : hedgehogConeArrow)
        ui.comboBoxGlyphType->setCurrentIndex(type);
      // Drawing after each round makes the view use the objects that have just replaced the old
      // ones.
      EXPECT_FALSE(view.grabFrameBuffer().isNull()) << "round " << round;
    }

    // The rounds left the box on its last entry, so this is a real change and samples the dataset
    // again. Setting an index that is already current would emit nothing.
    ui.comboBoxSmokeDataset->setCurrentIndex(29);
    EXPECT_EQ(smokeValues(), first);
    // Each source went through the types in rising order, so every layer ends on the last,
    // position 8 of the nine. In the same way the glyph types ended on 2, the arrow.
    const int lastType = ui.comboBoxScalarColoring->count() - 1;
    for (const ColorMap* map : {layers.getSmokeColorMap(), layers.getGlyphColorMap(), layers.getIsolinesColorMap(),
                                layers.getHeightColorMap()})
      EXPECT_EQ(map->getType(), lastType);
    EXPECT_NE(dynamic_cast<const GlyphArrow*>(layers._glyphVisualization._glyph), nullptr);
  });
  EXPECT_EQ(status, 0);
}
