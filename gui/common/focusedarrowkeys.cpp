#include "gui/common/focusedarrowkeys.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>

namespace
{
bool isPlainArrow(const QKeyEvent& key)
{
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier)
    return false;
  switch (key.key())
  {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
}

bool usesArrowKeys(const QObject* widget)
{
  return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}
}  // namespace

bool FocusedArrowKeys::eventFilter(QObject* receiver, QEvent* event)
{
  // Before a key press reaches a shortcut its receiver is asked whether it
  // takes the key itself; accepting the question keeps the key for it.
  if (event->type() == QEvent::ShortcutOverride && isPlainArrow(*static_cast<QKeyEvent*>(event)) &&
      usesArrowKeys(receiver))
  {
    event->accept();
    return true;
  }
  return false;
}
