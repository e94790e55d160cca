#ifndef YB_GUI_COMMON_SETTINGSKEYS_H
#define YB_GUI_COMMON_SETTINGSKEYS_H

class QSettings;
class QWidget;

// One key of the GUI settings file and the control it is written from and
// read back into. A key is read with the control's current value as its
// default and set on the control, so the control's own slot runs as for a
// user's change (and nothing runs when the value is the same).
enum class SettingKind
{
  Check,          // a check box or radio button: bool
  Combo,          // current index; a stored index the box lacks is ignored
  ComboPosition,  // current index; a stored index the box lacks leaves no current item
  Slider,         // value as an integer
  SliderNumber,   // value read as a number and truncated ("12.7" gives 12)
  Spin,           // QSpinBox value
  DoubleSpin      // QDoubleSpinBox value
};

struct SettingKey
{
  const char* name;
  QWidget* control;
  SettingKind kind;
};

void storeSetting(QSettings& settings, const SettingKey& key);
void restoreSetting(QSettings& settings, const SettingKey& key);

#endif
