#ifndef YB_GUI_COMMON_VALUEEDITORS_H
#define YB_GUI_COMMON_VALUEEDITORS_H

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

class QItemEditorFactory;

// The editors of a parameter's value cell, chosen by the value's type
// through the item editor factory below.

// A double typed as text, shown with every digit the number has.
class PrecisionEdit : public QLineEdit
{
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue USER true)

public:
  explicit PrecisionEdit(QWidget* parent = nullptr);
  // The text as a number in the default locale, else in the C locale; 0.0
  // when neither reads it.
  double value() const;
  // Shows the number in the system locale, format 'g', precision 100.
  void setValue(double value);
};

// An int or unsigned value over the whole int range.
class IntSpin : public QSpinBox
{
  Q_OBJECT

public:
  explicit IntSpin(QWidget* parent = nullptr);
};

// A bool chosen from "false" and "true".
class BooleanEditor : public QComboBox
{
  Q_OBJECT
  Q_PROPERTY(bool value READ value WRITE setValue USER true)

public:
  explicit BooleanEditor(QWidget* parent = nullptr);
  bool value() const { return currentIndex() != 0; }
  void setValue(bool value) { setCurrentIndex(value ? 1 : 0); }
};

// A new factory mapping double to PrecisionEdit, int and unsigned int to
// IntSpin, bool to BooleanEditor and text to QLineEdit; the caller owns it.
QItemEditorFactory* makeValueEditorFactory();

#endif
