#ifndef YB_GUI_COMMON_FOCUSEDARROWKEYS_H
#define YB_GUI_COMMON_FOCUSEDARROWKEYS_H

#include <QObject>

// Installed on the application: an arrow key pressed while a control that
// steps or moves its selection with the arrow keys has the focus (a slider,
// spin box, combo box, list, table or tree) goes to that control instead of
// an application-wide arrow-key shortcut. With any other widget focused (the
// views, buttons, check boxes) the shortcuts keep the keys.
class FocusedArrowKeys : public QObject
{
public:
  explicit FocusedArrowKeys(QObject* parent) : QObject(parent) {}

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;
};

#endif
