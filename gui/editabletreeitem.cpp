#include "gui/editabletreeitem.h"

#include "gui/paramlocks.h"

#include <QMessageBox>
#include <QString>

#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>

namespace
{
// Numbers as a standard stream writes them by default, in the C locale.
template <class V>
std::string streamed(V v)
{
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << v;
  return s.str();
}

template <class T>
int metaTypeOf()
{
  if constexpr (std::is_same_v<T, double>)
    return QMetaType::Double;
  else if constexpr (std::is_same_v<T, bool>)
    return QMetaType::Bool;
  else if constexpr (std::is_same_v<T, int>)
    return QMetaType::Int;
  else
    return QMetaType::UInt;
}

template <class T>
T converted(const QVariant& variant)
{
  if (variant.userType() == metaTypeOf<T>())
    return variant.value<T>();
  QVariant v = variant;
  return v.convert(metaTypeOf<T>()) ? v.value<T>() : T(0);
}

// An integral value that T cannot hold (-1 for an unsigned parameter) would
// wrap round in the conversion; it is refused like one outside the range.
// Every value converts to a bool, as the variant converts it.
template <class T>
bool outsideType(const QVariant& variant, qlonglong& typed)
{
  if constexpr (std::is_same_v<T, double> || std::is_same_v<T, bool>)
    return false;
  else
  {
    bool ok = false;
    typed = variant.toLongLong(&ok);
    return ok && (typed < qlonglong(std::numeric_limits<T>::min()) || typed > qlonglong(std::numeric_limits<T>::max()));
  }
}

template <class T>
bool inRange(T v, const Params::ParamDescriptor<T>& d)
{
  if (!d._range)
    return true;
  // Written so that a NaN is refused.
  return v >= d._range->_min && d._range->_max >= v;
}

template <class T, class V>
void warnOutOfRange(const Params::ParamDescriptor<T>& d, V v)
{
  const T min = d._range ? d._range->_min : std::numeric_limits<T>::lowest();
  const T max = d._range ? d._range->_max : std::numeric_limits<T>::max();
  const std::string text = "Parameter " + d._name + " value of " + streamed(v) + " is out of range [" + streamed(min) +
                           ", " + streamed(max) + "]";
  QMessageBox::warning(nullptr, QStringLiteral("Invalid parameter"), QString::fromLatin1(text.c_str()), QMessageBox::Ok,
                       QMessageBox::NoButton);
}

template <class T>
bool sameBits(T a, T b)
{
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

template <class T>
EditableTreeItem<T>::EditableTreeItem(T* value, const Params::ParamDescriptor<T>& descriptor, const ParamLocks& locks)
  : QStandardItem(),
    _value(value),
    _descriptor(descriptor),
    _locks(locks)
{
  setEditable(true);
  setData(QVariant::fromValue<T>(*_value), Qt::EditRole);
}

template <class T>
void EditableTreeItem<T>::setData(const QVariant& variant, int role)
{
  if (role != Qt::DisplayRole && role != Qt::EditRole)
  {
    QStandardItem::setData(variant, role);
    return;
  }
  qlonglong typed = 0;
  if (outsideType<T>(variant, typed))
  {
    warnOutOfRange(_descriptor, typed);
    return;
  }
  const T v = converted<T>(variant);
  if (!inRange(v, _descriptor))
  {
    warnOutOfRange(_descriptor, v);
    return;
  }
  // The simulation thread reads the set during a step; the value the cell is
  // built with is already there and needs no lock.
  if (!sameBits(*_value, v))
  {
    ParamWriteLock lock(_locks);
    *_value = v;
  }
  QStandardItem::setData(variant, role);
}

template <class T>
QStandardItem* EditableTreeItem<T>::clone() const
{
  return new EditableTreeItem<T>(_value, _descriptor, _locks);
}

template class EditableTreeItem<double>;
template class EditableTreeItem<int>;
template class EditableTreeItem<unsigned int>;
template class EditableTreeItem<bool>;
