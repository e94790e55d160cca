/*
 * Supplies the widgets that edit a variant in an item view, and the factory that picks one by the
 * variant's type. Each editor configures itself in its constructor, because the factory's creators
 * make it with nothing but a parent.
 */
#include "gui/common/valueeditors.h"

#include <QDoubleValidator>
#include <QItemEditorFactory>
#include <QLocale>

#include <climits>

PrecisionEdit::PrecisionEdit(QWidget* parent) : QLineEdit(parent)
{
  setValidator(new QDoubleValidator(this));
}

double PrecisionEdit::value() const
{
  // As Qt 4's QString::toDouble read numbers: the default locale first.
  bool ok = false;
  // Under a default locale with a decimal comma, "2,5" is read here as 2.5.
  const double v = QLocale().toDouble(text(), &ok);
  if (ok)
    return v;
  return QLocale::c().toDouble(text());
}

void PrecisionEdit::setValue(double value)
{
  setText(QLocale::system().toString(value, 'g', 100));
}

IntSpin::IntSpin(QWidget* parent) : QSpinBox(parent)
{
  // A spin box clamps to its range, which is 0 to 99 unless widened.
  setRange(INT_MIN, INT_MAX);
}

BooleanEditor::BooleanEditor(QWidget* parent) : QComboBox(parent)
{
  // The order matters: value() and setValue() take index 0 as false and 1 as true.
  addItem(QStringLiteral("false"));
  addItem(QStringLiteral("true"));
}

QItemEditorFactory* makeValueEditorFactory()
{
  // The factory takes ownership of the creators registered with it.
  auto* factory = new QItemEditorFactory;
  factory->registerEditor(QVariant::Double, new QStandardItemEditorCreator<PrecisionEdit>());
  factory->registerEditor(QVariant::Int, new QStandardItemEditorCreator<IntSpin>());
  factory->registerEditor(QVariant::UInt, new QStandardItemEditorCreator<IntSpin>());
  factory->registerEditor(QVariant::Bool, new QStandardItemEditorCreator<BooleanEditor>());
  factory->registerEditor(QVariant::String, new QStandardItemEditorCreator<QLineEdit>());
  return factory;
}
