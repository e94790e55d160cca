#ifndef YB_GUI_EDITABLETREEITEM_H
#define YB_GUI_EDITABLETREEITEM_H

#include "model/params/params.h"

#include <QStandardItem>

class ParamLocks;

// The "Value" cell of one parameter (T = double, int, unsigned int, and
// bool in the legacy edition, edited as "false" or "true"). It
// points at the value inside the live parameter set: an accepted edit is
// stored there at once, under both locks of the simulation; a value outside
// the parameter's range (or outside what T holds) is refused with a warning
// box and changes nothing.
template <class T>
class EditableTreeItem : public QStandardItem
{
public:
  // Shows the current value through the same checks as an edit.
  EditableTreeItem(T* value, const Params::ParamDescriptor<T>& descriptor, const ParamLocks& locks);

  void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
  // A new item on the same value, showing it as it is now.
  QStandardItem* clone() const override;
  int type() const override { return QStandardItem::UserType + 1; }

private:
  T* _value;
  Params::ParamDescriptor<T> _descriptor;
  const ParamLocks& _locks;
};

extern template class EditableTreeItem<double>;
extern template class EditableTreeItem<int>;
extern template class EditableTreeItem<unsigned int>;
extern template class EditableTreeItem<bool>;

#endif
