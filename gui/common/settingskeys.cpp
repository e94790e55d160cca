/*
 * Moves single values between the settings file and GUI controls, with the key's kind choosing
 * both the control's class and the conversion. Storing and restoring use the same name, so a value
 * written by one is found by the other. The casts are unchecked: a key's kind must match the real
 * class of its control.
 */
#include "gui/common/settingskeys.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

#include <climits>
#include <cmath>

namespace
{
// A stored number truncated into the int range (NaN as 0): the slider then
// brings it into its own range.
int truncatedInt(double value)
{
  // NaN fails both comparisons below and would reach the cast, so it is caught first.
  if (std::isnan(value))
    return 0;
  // Converting a double outside the int range is undefined, so the limits are tested before the
  // cast: 3e9 gives INT_MAX, -12.7 gives -12.
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}
}  // namespace

// Writes the control's present state; both combo kinds store the index alike and differ only on
// reading.
void storeSetting(QSettings& settings, const SettingKey& key)
{
  switch (key.kind)
  {
    case SettingKind::Check:
      settings.setValue(key.name, static_cast<QAbstractButton*>(key.control)->isChecked());
      break;
    case SettingKind::Combo:
    case SettingKind::ComboPosition:
      settings.setValue(key.name, static_cast<QComboBox*>(key.control)->currentIndex());
      break;
    case SettingKind::Slider:
    case SettingKind::SliderNumber: settings.setValue(key.name, static_cast<QSlider*>(key.control)->value()); break;
    case SettingKind::Spin: settings.setValue(key.name, static_cast<QSpinBox*>(key.control)->value()); break;
    case SettingKind::DoubleSpin:
      settings.setValue(key.name, static_cast<QDoubleSpinBox*>(key.control)->value());
      break;
  }
}

// A missing key yields the control's present value, so setting it changes nothing.
void restoreSetting(QSettings& settings, const SettingKey& key)
{
  switch (key.kind)
  {
    case SettingKind::Check:
    {
      auto* b = static_cast<QAbstractButton*>(key.control);
      b->setChecked(settings.value(key.name, b->isChecked()).toBool());
      break;
    }
    case SettingKind::Combo:
    case SettingKind::ComboPosition:
    {
      auto* c = static_cast<QComboBox*>(key.control);
      const int index = settings.value(key.name, c->currentIndex()).toInt();
      // With three entries and a stored 7, Combo keeps the present entry, while ComboPosition
      // passes the 7 on to the box.
      if (key.kind == SettingKind::ComboPosition || (index >= 0 && index < c->count()))
        c->setCurrentIndex(index);
      break;
    }
    case SettingKind::Slider:
    {
      auto* s = static_cast<QSlider*>(key.control);
      // Text that is not a whole number, such as "12.7", reads as 0 here; SliderNumber is the kind
      // that accepts it.
      s->setValue(settings.value(key.name, s->value()).toInt());
      break;
    }
    case SettingKind::SliderNumber:
    {
      auto* s = static_cast<QSlider*>(key.control);
      s->setValue(truncatedInt(settings.value(key.name, s->value()).toDouble()));
      break;
    }
    case SettingKind::Spin:
    {
      auto* s = static_cast<QSpinBox*>(key.control);
      s->setValue(settings.value(key.name, s->value()).toInt());
      break;
    }
    case SettingKind::DoubleSpin:
    {
      auto* s = static_cast<QDoubleSpinBox*>(key.control);
      s->setValue(settings.value(key.name, s->value()).toDouble());
      break;
    }
  }
}
