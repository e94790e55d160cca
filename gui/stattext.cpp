#include "gui/stattext.h"

QString toString(int value)
{
  return QString::number(value);
}

QString toString(double value)
{
  // QString::number always formats in the C locale.
  return QString::number(value, 'f', 2);
}

QString toString(const char* text)
{
  return QString::fromLatin1(text);
}

QString toString(YbStatus status)
{
  return QString::number(static_cast<int>(status));
}
