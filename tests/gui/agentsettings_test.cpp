// The agent panel's group "AgentSettings": what a save writes, what a load
// gives back to the controls and the layer, and the values it refuses.
#include "gui/agentcolors.h"
#include "tests/gui/agentspaneltest.h"
#include "tests/gui/agentsettingkeys.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The colours that are stored, 11 of the layer's 19. They have no control of their own, so tests
// add them to the control keys by hand.
const char* const kColorKeys[] = {"MrColor",      "MaColor",   "MiColor",         "MciColor",           "TgamColor",
                                  "TcytColor",    "TregColor", "FibroblastColor", "MyofibroblastColor", "ExtMtb",
                                  "DeliveryColor"};

// Adds snapshots of the panel and of the layer's colours to the panel fixture, so that a test can
// compare the whole state before and after a load.
class AgentSettingsTest : public AgentsPanelTest
{
protected:
  // The state of every stored control as text, in the table's order.
  QStringList controls() const
  {
    // The lookup goes by object name and the cast finds the kind. Check boxes and radio buttons
    // share the first branch and give "1" or "0". A missing control makes every cast null and ends
    // in the last branch, which puts its name in the list.
    QStringList states;
    for (const AgentSettingKey& k : agentSettingKeys())
    {
      QObject* c = _panel->findChild<QObject*>(k.control);
      if (auto* b = qobject_cast<QAbstractButton*>(c))
        states << QString::number(b->isChecked());
      else if (auto* combo = qobject_cast<QComboBox*>(c))
        states << QString::number(combo->currentIndex());
      else if (auto* slider = qobject_cast<QSlider*>(c))
        states << QString::number(slider->value());
      else if (auto* spin = qobject_cast<QDoubleSpinBox*>(c))
        states << QString::number(spin->value());
      else
        states << QString("no control ") + k.control;
    }
    return states;
  }

  // Flattens the current colours to four floats each, so component c of colour i is at 4 * i + c.
  // The vector is a copy and does not follow later changes to the layer.
  std::vector<float> colors() const
  {
    std::vector<float> all;
    for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
      all.insert(all.end(), _layer.currentColor(i), _layer.currentColor(i) + 4);
    return all;
  }
};

// Compares exactly, without a tolerance, so expected values must be the very floats that the text
// or the default gives.
void expectColor(const float* c, float r, float g, float b, float a)
{
  EXPECT_EQ(c[0], r);
  EXPECT_EQ(c[1], g);
  EXPECT_EQ(c[2], b);
  EXPECT_EQ(c[3], a);
}
}  // namespace

TEST_F(AgentSettingsTest, AFreshSaveWritesExactlyThe57Keys)
{
  ASSERT_TRUE(_panel->saveSettings());
  // A second QSettings on the same file reads what the panel wrote, independently of the panel's
  // own loading code.
  QSettings settings(path(), QSettings::IniFormat);
  settings.beginGroup("AgentSettings");
  QStringList expected;
  for (const AgentSettingKey& k : agentSettingKeys())
    expected << k.key;
  for (const char* k : kColorKeys)
    expected << k;
  // Both lists are sorted, so this compares which keys exist and not their order. A missing key
  // fails as well as an extra one.
  expected.sort();
  QStringList written = settings.childKeys();
  written.sort();
  EXPECT_EQ(written, expected);
  // 46 control keys and 11 colour keys.
  EXPECT_EQ(written.size(), 57);

  // The raw text is checked too, because reading through QSettings would hide how a value is
  // spelled. The newline added to each expected line makes the value match to its end:
  // "gridHeight=0" would not accept "gridHeight=0.5".
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  for (const char* line :
       {"[AgentSettings]", "AgentsCasThreshold=50", "alpha=100", "MiColor=1 0.65 0 1", "TgamColor=1 0.71 0.76 1",
        "ExtMtb=0.67 0.67 0 1", "AMDO_NORMAL=true", "gridHeight=0", "M1M2VisMethod=0", "M1M2Thres=1"})
    EXPECT_TRUE(text.contains(QString(line) + "\n")) << line << "\n" << text.toStdString();
}

TEST_F(AgentSettingsTest, ColourTextIsPercentGOfEachComponent)
{
  const float colours[][4] = {{1.0f, 0.65f, 0.0f, 1.0f}, {0.5f, 1e-7f, 0.123456789f, 0.3f}};
  // %g keeps six significant digits and drops trailing zeros: 0.123456789 becomes 0.123457, 1.0
  // becomes 1, and 1e-7 gets a two-digit exponent.
  EXPECT_EQ(getColorQString(colours[0]), "1 0.65 0 1");
  EXPECT_EQ(getColorQString(colours[1]), "0.5 1e-07 0.123457 0.3");

  // Written and read the same way whatever the user's locale.
  const QLocale before;
  // German writes a decimal comma, so locale-dependent code would give "0,65" here or fail to read
  // "0.25" below.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(getColorQString(colours[0]), "1 0.65 0 1");
  writeKeys({{"MiColor", "0.25 0.5 0.75 1"}});
  _panel->loadSettings();
  expectColor(_layer._macColor[Mac::MAC_INFECTED], 0.25f, 0.5f, 0.75f, 1.0f);
  // The default locale belongs to the whole process and must be put back for the tests that
  // follow. The checks above are EXPECTs, which do not leave the test early, so this line is
  // reached when one fails.
  QLocale::setDefault(before);
}

TEST_F(AgentSettingsTest, ALoadGivesBackEveryStoredControlAndColour)
{
  // This box has no key. It is off while saving and on before the load, so a load that touched it
  // would show.
  box("checkBoxDrawAgentFibroblast")->setChecked(false);
  // Moves two stored colours off their defaults, so that a load which merely reset the colours
  // would fail. 0.25 and 0.5 are exact in binary and survive the trip through text.
  _layer._tgamColor[0] = 0.25f;
  _layer._extMtbColor[2] = 0.5f;
  ASSERT_TRUE(_panel->saveSettings());
  const QStringList saved = controls();
  const std::vector<float> savedColors = colors();

  // Every control and stored colour changed.
  for (const AgentSettingKey& k : agentSettingKeys())
  {
    // Each kind is moved to a value it did not have: the transparency slider goes from 100 to 37,
    // the caseation slider from 50 to 77, and the spin boxes move up by 3.5, which stays inside
    // their ranges.
    QObject* c = _panel->findChild<QObject*>(k.control);
    if (auto* b = qobject_cast<QAbstractButton*>(c))
      b->setChecked(!b->isChecked());
    else if (auto* combo = qobject_cast<QComboBox*>(c))
      combo->setCurrentIndex(2);
    else if (auto* slider = qobject_cast<QSlider*>(c))
      slider->setValue(slider->value() == 100 ? 37 : 77);
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(c))
      spin->setValue(spin->value() + 3.5);
  }
  // Inverting radio buttons of one exclusive group leaves a choice that depends on the order of
  // the loop. This fixes it to one that differs from the saved "Normal".
  child<QRadioButton>(*_panel, "radioButtonIntExtDelivery")->setChecked(true);
  // No default colour has a green of 0.375, so this one component tells afterwards whether a
  // colour was loaded or left alone.
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
    _layer.currentColor(i)[1] = 0.375f;
  box("checkBoxDrawAgentFibroblast")->setChecked(true);
  box("checkBoxDrawAgentMyofibroblast")->setChecked(false);
  // Guards the test itself: if the changes had not taken, the comparison after the load would
  // prove nothing.
  ASSERT_NE(controls(), saved);

  // The changes above sent signals of their own; the spies must count just those of the load.
  _updates->clear();
  _filters->clear();
  _panel->loadSettings();
  EXPECT_EQ(controls(), saved);
  // A load is silent towards the filter listeners and asks for a single repaint, however many
  // controls it moves.
  EXPECT_EQ(_filters->count(), 0);
  EXPECT_EQ(_updates->count(), 1);
  // The stored colours come back; the ones not stored keep the change.
  const std::vector<float> loaded = colors();
  // The 11 stored colours by table index: the three T cells, the first four macrophage states, two
  // fibroblast states, delivery and extracellular bacteria.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 12, 13, 15, 16})
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(loaded[4 * i + c], savedColors[4 * i + c]) << i << " " << c;
  // The remaining eight: macrophage states M0 to dead, the dead fibroblast and the two dendritic
  // cells. Together with the list above this covers all 19.
  for (int i : {7, 8, 9, 10, 11, 14, 17, 18})
    EXPECT_EQ(loaded[4 * i + 1], 0.375f) << i;
  EXPECT_EQ(_layer._tgamColor[0], 0.25f);
  // Not stored: the two fibroblast boxes stay as they were.
  EXPECT_TRUE(box("checkBoxDrawAgentFibroblast")->isChecked());
  // On when saved and switched off since, the reverse of the box above, so neither a restore nor a
  // reset to checked would pass.
  EXPECT_FALSE(box("checkBoxDrawAgentMyofibroblast")->isChecked());
  // The labels take the loaded colours.
  EXPECT_EQ(box("checkBoxDrawAgentTgam")->styleSheet(), "color: rgb(63, 181, 193)");
  EXPECT_EQ(_layer._mainDisplayOption, AMDO_NORMAL);
}

TEST_F(AgentSettingsTest, LoadedValuesAreBoundedByTheControlsAndTheStoredAlphaIgnored)
{
  // Each value tests a limit: an alpha of 0.3 in the colour, a threshold below the slider's
  // minimum of 1, a height above the maximum of 40, and a radio group with no choice set.
  writeKeys({{"TgamColor", "0 0 1 0.3"},
             {"AgentsCasThreshold", 0},
             {"gridHeight", 100.0},
             {"AMDO_NORMAL", false},
             {"AMDO_INT_EXT_DELIVERY", false},
             {"AMDO_INT_EXT_MTB", false}});
  _panel->loadSettings();
  expectColor(_layer._tgamColor, 0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(box("checkBoxDrawAgentTgam")->styleSheet(), "color: rgb(0, 0, 255)");
  EXPECT_EQ(child<QSlider>(*_panel, "horizontalSliderAgentsCasThreshold")->value(), 1);
  // The slider holds hundredths, so its minimum of 1 gives 0.01.
  EXPECT_EQ(_layer._caseationThreshold, 0.01f);
  EXPECT_EQ(child<QDoubleSpinBox>(*_panel, "doubleSpinBoxAgentsGridHeight")->value(), 40.0);
  EXPECT_EQ(_layer._gridHeight, 40.0f);
  // With all three keys false the group keeps the button that was checked before.
  EXPECT_TRUE(child<QRadioButton>(*_panel, "radioButtonNormal")->isChecked());
  EXPECT_EQ(_layer._mainDisplayOption, AMDO_NORMAL);
}

TEST_F(AgentSettingsTest, AStoredThresholdMethodUnchecksTheTCellsWhateverTheirKeys)
{
  // All four keys ask for a checked box, yet method 1 wins: its unchecking has the last word over
  // the stored values.
  writeKeys({{"M1M2VisMethod", 1}, {"TgamENBL", true}, {"TcytENBL", true}, {"TregENBL", true}, {"extmtb", true}});
  _panel->loadSettings();
  for (const char* name :
       {"checkBoxDrawAgentTgam", "checkBoxDrawAgentTcyt", "checkBoxDrawAgentTreg", "checkBoxDrawAgentExtMtb"})
    EXPECT_FALSE(box(name)->isChecked()) << name;
  EXPECT_TRUE(child<QDoubleSpinBox>(*_panel, "doubleSpinBoxM1M2Threshold")->isEnabled());
  EXPECT_EQ(_layer._m1m2VisMethod, 1);
  // The unchecking after the load sends the T-cell filter signals.
  EXPECT_EQ(_filters->count(), 3);
}

TEST_F(AgentSettingsTest, NoFileChangesNothing)
{
  const QStringList before = controls();
  const std::vector<float> colorsBefore = colors();
  _panel->loadSettings();
  EXPECT_EQ(controls(), before);
  EXPECT_EQ(colors(), colorsBefore);
  // A load must not create the file either.
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(AgentSettingsTest, ShortOrBadColourTextKeepsTheDefaultsComponentsAndClampsTheRest)
{
  // Covers each way a component can be bad. In "2 -1 nan 1" the 2 is clamped to 1, the -1 to 0,
  // and nan gives way to the default 0.76. In "x 0.25 inf" the x falls back to 0.5. Components
  // missing at the end also take the default.
  writeKeys({{"MiColor", "1 0.5"}, {"TgamColor", "2 -1 nan 1"}, {"TcytColor", "x 0.25 inf"}});
  _panel->loadSettings();
  expectColor(_layer._macColor[Mac::MAC_INFECTED], 1.0f, 0.5f, 0.0f, 1.0f);
  expectColor(_layer._tgamColor, 1.0f, 0.0f, 0.76f, 1.0f);
  expectColor(_layer._tcytColor, 0.5f, 0.25f, 1.0f, 1.0f);  // inf clamps to 1
  EXPECT_EQ(box("checkBoxDrawAgentTgam")->styleSheet(), "color: rgb(255, 0, 193)");

  // Four different defaults show which component each fallback came from.
  const float def[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  float read[4];
  QSettings settings(path(), QSettings::IniFormat);
  settings.beginGroup("AgentSettings");
  AgentsWidget::loadAgentColorSetting(settings, "TgamColor", def, read);
  // Called directly, the function does return the stored alpha, 1 and not the default 0.4. The
  // panel test above shows that a panel load does not keep it.
  EXPECT_EQ(std::vector<float>(read, read + 4), (std::vector<float>{1.0f, 0.0f, 0.3f, 1.0f}));
  // A key that is absent gives all four defaults.
  AgentsWidget::loadAgentColorSetting(settings, "NoSuchColor", def, read);
  EXPECT_EQ(std::vector<float>(read, read + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(AgentSettingsTest, AMethodOutsideTheListKeepsTheCurrentChoice)
{
  QComboBox* combo = child<QComboBox>(*_panel, "comboBoxM1M2");
  // Starts from 2 and not from the initial 0, so keeping the choice can be told from resetting it.
  combo->setCurrentIndex(2);
  writeKeys({{"M1M2VisMethod", 7}});
  _panel->loadSettings();
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(_layer._m1m2VisMethod, 2);
  // Qt takes -1 as "no item", so passing it on would empty the combo box instead of being ignored.
  writeKeys({{"M1M2VisMethod", -1}});
  _panel->loadSettings();
  EXPECT_EQ(combo->currentIndex(), 2);
}

TEST_F(AgentSettingsTest, AnUnwritableSettingsFileIsReportedOncePerSave)
{
  // A folder where the file should be: no one can write it, root included.
  ASSERT_TRUE(QDir(_folder.path()).mkdir(".config"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(_panel->saveSettings());
  const std::string reported = testing::internal::GetCapturedStderr();
  // Comparing the whole captured text shows that the message appears once and with nothing around
  // it.
  EXPECT_EQ(reported, "Failed to save settings to '" + path().toStdString() + "': Is a directory.\n");
  // The filter leaves folders out, so the ".config" folder is not listed, while Hidden lets a
  // leftover file with a leading dot be seen.
  EXPECT_EQ(QDir(_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "the trial write is gone";

  // Within the main window's save the panel leaves the report to it.
  testing::internal::CaptureStderr();
  // The result still tells of the failure; the argument silences just the message.
  EXPECT_FALSE(_panel->saveSettings(false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AgentSettingsTest, TheSettingsFileLiesInTheChosenFolderOrBesideTheProgram)
{
  EXPECT_EQ(settingsFilePath(), _folder.path() + "/.config");
  // An empty folder name selects the program's own folder.
  setSettingsFolder(QString());
  EXPECT_EQ(settingsFilePath(), QCoreApplication::applicationDirPath() + "/.config");
  // The fixture's path() assumes the temporary folder, so the setting must match it again.
  setSettingsFolder(_folder.path());
}
