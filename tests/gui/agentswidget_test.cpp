// The agent display panel, shown, driven as a person drives it; the agent
// layer read back after each action.
#include "gui/agentcolors.h"
#include "gui/agentswidget.h"
#include "tests/gui/agentspaneltest.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSlider>
#include <QTest>

#include <tuple>
#include <vector>

TEST_F(AgentsPanelTest, FormHasTheGroupsAndControlsAsDesigned)
{
  EXPECT_EQ(_panel->objectName(), "AgentsWidgetClass");
  EXPECT_EQ(_panel->size(), QSize(352, 775));
  EXPECT_EQ(_panel->windowTitle(), "AgentsWidget");
  // The groups are looked up by object name, and their titles are what the user reads, so both are
  // fixed here.
  const struct
  {
    const char* name;
    const char* title;
  } groups[] = {{"groupBoxAgentsCasThresh", "Agents"},
                {"groupBoxMainAgentDisplayOption", "Main Display Option"},
                {"groupBoxAgentsGrid", "Grid"},
                {"groupBoxAgentsSources", "Vascular sources"}};
  for (const auto& g : groups)
    EXPECT_EQ(child<QGroupBox>(*_panel, g.name)->title(), g.title);

  QComboBox* combo = child<QComboBox>(*_panel, "comboBoxM1M2");
  // An ASSERT, because the indices 0 to 2 are what the settings file stores and what the layer
  // uses as its method; the texts below pin their order.
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), "None");
  EXPECT_EQ(combo->itemText(1), "Threshold");
  EXPECT_EQ(combo->itemText(2), "Real-time");
  EXPECT_EQ(combo->currentIndex(), 0);

  QDoubleSpinBox* threshold = child<QDoubleSpinBox>(*_panel, "doubleSpinBoxM1M2Threshold");
  // Disabled because the method starts at "None"; choosing "Threshold" enables it.
  EXPECT_FALSE(threshold->isEnabled());
  EXPECT_EQ(threshold->decimals(), 3);
  EXPECT_EQ(threshold->minimum(), 0.0);
  EXPECT_EQ(threshold->maximum(), 1000000000.0);
  EXPECT_EQ(threshold->singleStep(), 0.05);
  EXPECT_EQ(threshold->value(), 1.0);

  QSlider* caseation = child<QSlider>(*_panel, "horizontalSliderAgentsCasThreshold");
  // The slider works in percent. Its minimum of 1 keeps the layer's threshold from reaching 0.
  EXPECT_EQ(caseation->minimum(), 1);
  EXPECT_EQ(caseation->maximum(), 100);
  EXPECT_EQ(caseation->singleStep(), 5);
  EXPECT_EQ(caseation->value(), 50);
  QDoubleSpinBox* height = child<QDoubleSpinBox>(*_panel, "doubleSpinBoxAgentsGridHeight");
  // These limits also bound a loaded height: a stored 100 ends up as 40.
  EXPECT_EQ(height->minimum(), -40.0);
  EXPECT_EQ(height->maximum(), 40.0);
  EXPECT_EQ(height->singleStep(), 4.0);
  EXPECT_EQ(height->value(), 0.0);
  QSlider* alpha = child<QSlider>(*_panel, "horizontalSliderAgentsGridAlpha");
  EXPECT_EQ(alpha->minimum(), 0);
  EXPECT_EQ(alpha->maximum(), 100);
  EXPECT_EQ(alpha->pageStep(), 2);
  EXPECT_EQ(alpha->value(), 100);

  // Not to be confused with "checkBoxM0": this box is stored as "DrawM0Vis", the other as
  // "DrawM0State".
  QCheckBox* m0 = box("checkBoxDrawM0");
  EXPECT_EQ(m0->text(), "Draw M0 (based on M1/M2 ratio)");
  EXPECT_EQ(m0->toolTip(), "Draw or not based on the mac's M1/M2 ratio");
  EXPECT_FALSE(m0->isChecked());
  saveScreenshot(_panel->grab().toImage(), "agentswidget");
}

TEST_F(AgentsPanelTest, FreshPanelLeavesTheLayerAtTheFormsState)
{
  // Nothing has been clicked yet, so whatever differs from the layer's own start values was put
  // there when the panel was built.
  EXPECT_EQ(_layer._mainDisplayOption, AMDO_NORMAL);
  for (int s = 0; s < Mac::NSTATES; ++s)
    for (int f = 0; f < FILTER_COUNT; ++f)
      EXPECT_TRUE(_layer._macFilter[s][f]);
  EXPECT_TRUE(_layer._drawTgam && _layer._drawTcyt && _layer._drawTreg && _layer._drawFibroblast &&
              _layer._drawMyofibroblast && _layer._drawExtMtb && _layer._drawDelivery);
  EXPECT_EQ(_layer._m1m2VisMethod, 0);
  // The layer alone starts at 0.0; the 1.0 is the spin box's value.
  EXPECT_EQ(_layer._m1m2Threshold, 1.0);
  EXPECT_FALSE(_layer._drawM0Vis || _layer._drawM0State || _layer._drawM1State || _layer._drawM2State ||
               _layer._drawM1M2State);
  EXPECT_EQ(_layer._alpha, 1.0f);
  EXPECT_EQ(_layer._caseationThreshold, 0.5f);
  EXPECT_TRUE(_layer._drawCaseation && _layer._drawSources);
  // The layer alone starts with the grid on; the form's unchecked box turns it off.
  EXPECT_FALSE(_layer._drawGrid);
  EXPECT_EQ(_layer._gridHeight, 0.0f);
  EXPECT_FALSE(_layer._drawMacSources || _layer._drawTgamSources || _layer._drawTcytSources || _layer._drawTregSources);
  EXPECT_TRUE(_layer._squareAgents);

  // The labels keep the form's colours until a load or a colour change.
  const struct
  {
    const char* name;
    QColor color;
  } labels[] = {{"checkBoxDrawAgentTgam", QColor(255, 181, 193)},
                {"checkBoxDrawAgentMi", QColor(255, 170, 0)},
                {"checkBoxDrawAgentExtMtb", QColor(170, 170, 0)},
                {"checkBoxDrawAgentMr", QColor(0, 255, 0)}};
  for (const auto& l : labels)
  {
    // The colour is read from the palette because the form sets it there, while a recolouring
    // writes a style sheet. The form's "Mi" label is 255, 170, 0, slightly off the layer's own
    // green of 0.65, which would give 165.
    EXPECT_EQ(box(l.name)->palette().color(QPalette::Active, QPalette::WindowText), l.color) << l.name;
    EXPECT_TRUE(box(l.name)->styleSheet().isEmpty()) << l.name;
  }
}

TEST_F(AgentsPanelTest, ChoosingThresholdUnchecksTheTCellsAndBacteriaAndEnablesTheThreshold)
{
  QComboBox* combo = child<QComboBox>(*_panel, "comboBoxM1M2");
  // The key press needs the focus, and goes through the same path as a user's choice, unlike
  // setCurrentIndex.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->currentIndex(), 1);
  // The comparison includes the order: agent types 3, 2 and 4, each with state 0, filter 0 and
  // unchecked. The bacteria box is unchecked too but sends no filter signal.
  EXPECT_EQ(filters(*_filters), (std::vector<Filter>{{3, 0, 0, false}, {2, 0, 0, false}, {4, 0, 0, false}}));
  for (const char* name :
       {"checkBoxDrawAgentTcyt", "checkBoxDrawAgentTgam", "checkBoxDrawAgentTreg", "checkBoxDrawAgentExtMtb"})
    EXPECT_FALSE(box(name)->isChecked()) << name;
  EXPECT_TRUE(child<QDoubleSpinBox>(*_panel, "doubleSpinBoxM1M2Threshold")->isEnabled());
  EXPECT_EQ(_layer._m1m2VisMethod, 1);
  EXPECT_FALSE(_layer._drawTgam || _layer._drawTcyt || _layer._drawTreg || _layer._drawExtMtb);

  // Going back to "None" disables the threshold again but does not check the boxes again, so no
  // further signal is sent and the count stays at 3.
  QTest::keyClick(combo, Qt::Key_Up);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(_filters->count(), 3);
  EXPECT_FALSE(box("checkBoxDrawAgentTgam")->isChecked());
  EXPECT_FALSE(child<QDoubleSpinBox>(*_panel, "doubleSpinBoxM1M2Threshold")->isEnabled());
  EXPECT_EQ(_layer._m1m2VisMethod, 0);
}

TEST_F(AgentsPanelTest, MacrophageFilterClicksReachTheLayerAndTheFilterSignal)
{
  clickBox("checkBoxMrNFkB");
  // Reads as agent type 0 (macrophage), state 0 (resting), filter 2 (NFkB), now unchecked.
  EXPECT_EQ(filters(*_filters), (std::vector<Filter>{{0, 0, 2, false}}));
  EXPECT_FALSE(_layer._macFilter[Mac::MAC_RESTING][FILTER_NFKB]);
  EXPECT_TRUE(_layer._macFilter[Mac::MAC_RESTING][FILTER_DEACT]);

  // The column order on screen is Stat1, Deact, NFkB, Other; the ids differ.
  const struct
  {
    const char* name;
    int state, id;
  } clicks[] = {{"checkBoxMaDeact", 3, 3}, {"checkBoxMiStat1", 1, 1}, {"checkBoxMciOther", 2, 4}};
  for (const auto& c : clicks)
  {
    // Cleared before each click so that the comparison holds just that click's signal.
    _filters->clear();
    clickBox(c.name);
    EXPECT_EQ(filters(*_filters), (std::vector<Filter>{{0, c.state, c.id, false}})) << c.name;
    EXPECT_FALSE(_layer._macFilter[c.state][c.id]) << c.name;
  }

  // Unchecking "Mr" greys its four boxes; their states still reach the layer.
  _filters->clear();
  clickBox("checkBoxDrawAgentMr");
  // Filter id 0 is the enable flag of the whole state; the four greyed boxes send nothing
  // themselves.
  EXPECT_EQ(filters(*_filters), (std::vector<Filter>{{0, 0, 0, false}}));
  for (const char* name : {"checkBoxMrStat1", "checkBoxMrDeact", "checkBoxMrNFkB", "checkBoxMrOther"})
    EXPECT_FALSE(box(name)->isEnabled()) << name;
  // Set from code because a greyed box ignores mouse clicks, though its state can still change.
  box("checkBoxMrStat1")->setChecked(false);
  clickBox("checkBoxDrawAgentCaseation");
  EXPECT_FALSE(_layer._macFilter[Mac::MAC_RESTING][FILTER_ENBL]);
  EXPECT_FALSE(_layer._macFilter[Mac::MAC_RESTING][FILTER_STAT1]);
  // Still off from the first click of this test, while "Other" stays on: greying the boxes does
  // not alter what they hold.
  EXPECT_FALSE(_layer._macFilter[Mac::MAC_RESTING][FILTER_NFKB]);
  EXPECT_TRUE(_layer._macFilter[Mac::MAC_RESTING][FILTER_OTHER]);
  EXPECT_FALSE(_layer._drawCaseation);
  // A programmatic change of a macrophage box sends no filter signal.
  EXPECT_EQ(_filters->count(), 1);
  // The rows of the other states are never written.
  for (int s = Mac::MAC_M0; s < Mac::NSTATES; ++s)
    EXPECT_TRUE(_layer._macFilter[s][FILTER_ENBL]);
}

TEST_F(AgentsPanelTest, SlidersSetTransparencyOfAllColoursAndTheCaseationThreshold)
{
  QSlider* alpha = child<QSlider>(*_panel, "horizontalSliderAgentsGridAlpha");
  QSlider* caseation = child<QSlider>(*_panel, "horizontalSliderAgentsCasThreshold");
  // The count is compared with this starting value, so signals sent earlier do not matter.
  const int paints = _updates->count();
  alpha->setValue(0);
  EXPECT_EQ(_updates->count(), paints + 1);
  // Both tables must follow the slider, the current colours and the defaults.
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
  {
    EXPECT_EQ(_layer.currentColor(i)[3], 0.0f) << i;
    EXPECT_EQ(_layer.defaultColor(i)[3], 0.0f) << i;
  }
  alpha->setValue(100);
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
    EXPECT_EQ(_layer.defaultColor(i)[3], 1.0f) << i;
  EXPECT_EQ(_layer._alpha, 1.0f);

  caseation->setValue(1);
  // The slider's two ends, divided by 100: 1 gives 0.01 and 100 gives 1.
  EXPECT_EQ(_layer._caseationThreshold, 0.01f);
  caseation->setValue(100);
  EXPECT_EQ(_layer._caseationThreshold, 1.0f);

  child<QDoubleSpinBox>(*_panel, "doubleSpinBoxAgentsGridHeight")->setValue(-12.5);
  // -12.5 is exact in single precision, so the double from the spin box converts without rounding.
  EXPECT_EQ(_layer._gridHeight, -12.5f);
  clickBox("checkBoxDrawAgentSourcesTreg");
  EXPECT_TRUE(_layer._drawTregSources);
  clickBox("radioButtonIntExtMtb");
  EXPECT_EQ(_layer._mainDisplayOption, AMDO_INT_EXT_MTB);
}

TEST_F(AgentsPanelTest, PickingTheSameCompartmentTwiceClearsTheSelection)
{
  _panel->setAgentSelection(12, 40);
  EXPECT_EQ(std::make_pair(_layer._selectedRow, _layer._selectedCol), std::make_pair(12, 40));
  // The second pick of the same pair acts as a switch and sets both to -1.
  _panel->setAgentSelection(12, 40);
  EXPECT_EQ(std::make_pair(_layer._selectedRow, _layer._selectedCol), std::make_pair(-1, -1));
  _panel->setAgentSelection(3, 4);
  EXPECT_EQ(std::make_pair(_layer._selectedRow, _layer._selectedCol), std::make_pair(3, 4));
  // The column is the same as before and just the row differs. That counts as a new pick, so the
  // selection moves instead of being cleared.
  _panel->setAgentSelection(5, 4);
  EXPECT_EQ(std::make_pair(_layer._selectedRow, _layer._selectedCol), std::make_pair(5, 4));
}

TEST_F(AgentsPanelTest, ShowShapesOpensTheLegendOfTheGlyphsInUse)
{
  QString opened;
  // The handler must be in place before the click, because the click does not return until the
  // modal window has been closed.
  whenModal(
      [&opened](QWidget* modal)
      {
    opened = modal->objectName();
    modal->close();
  });
  QTest::mouseClick(child<QPushButton>(*_panel, "pushButtonShowShapes"), Qt::LeftButton);
  EXPECT_EQ(opened, "agentFormsSquare");

  // The legend follows the layer's glyph form, so the same button now has to open the other
  // window.
  clickBox("checkboxSquareAgents");
  EXPECT_FALSE(_layer._squareAgents);
  whenModal(
      [&opened](QWidget* modal)
      {
    opened = modal->objectName();
    modal->close();
  });
  QTest::mouseClick(child<QPushButton>(*_panel, "pushButtonShowShapes"), Qt::LeftButton);
  EXPECT_EQ(opened, "agentForms");
}

TEST_F(AgentsPanelTest, ColoursDialogChangesRecolourTheLabels)
{
  QString opened;
  whenModal(
      [&opened](QWidget* modal)
      {
    opened = modal->objectName();
    // Needs the real dialog type, since setColorChooser is not part of QWidget.
    auto* dialog = qobject_cast<AgentColors*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Answers the colour question from code, so that no second modal window opens and waits for a
    // person.
    dialog->setColorChooser([](const QColor&) { return QColor(0, 0, 255); });
    QTest::mouseClick(dialog->findChild<QPushButton*>("pushButtonTgamSet"), Qt::LeftButton);
    modal->close();
  });
  // Taken before the dialog opens, so the check below counts all repaints from opening to closing.
  const int paints = _updates->count();
  QTest::mouseClick(child<QPushButton>(*_panel, "pushButtonColors"), Qt::LeftButton);
  EXPECT_EQ(opened, "AgentColorsClass");
  EXPECT_EQ(box("checkBoxDrawAgentTgam")->styleSheet(), "color: rgb(0, 0, 255)");
  // This colour was not edited, yet its label is restyled from the layer: 0.65 * 255 = 165.75, cut
  // to 165, in place of the form's 170.
  EXPECT_EQ(box("checkBoxDrawAgentMi")->styleSheet(), "color: rgb(255, 165, 0)");
  EXPECT_EQ(_updates->count(), paints + 1);
  // The dialog's choice reached the layer itself and not just the label.
  EXPECT_EQ(_layer._tgamColor[2], 1.0f);
}
