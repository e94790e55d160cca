/*
 * Puts one row per parameter into a Qt item model. A parameter's dotted path is split into names,
 * the nodes for them are found or created from the root down, and the row is appended to the last.
 * The template body is in this source, so other sources can link only the value types instantiated
 * at its end.
 */
#include "gui/treevisitor.h"

#include "gui/editabletreeitem.h"

#include <QStandardItem>
#include <QStringList>

namespace
{
QStandardItem* fixedItem(const std::string& text)
{
  auto* item = new QStandardItem(QString::fromLatin1(text.c_str()));
  item->setEditable(false);
  return item;
}
}  // namespace

template <class T>
void TreeVisitor::visit(T& value, Params::ParamDescriptor<T>& descriptor)
{
  // Empty components are dropped, so "a..b" gives the nodes a and b, and an empty path puts the
  // row directly under the root.
  QStringList path = QString::fromLatin1(descriptor._path.c_str()).split(QLatin1Char('.'), Qt::SkipEmptyParts);
  QStandardItem* parent = findParent(_root, path.begin(), path.end());
  parent->appendRow({fixedItem(descriptor._name), new EditableTreeItem<T>(&value, descriptor, _locks),
                     fixedItem(descriptor._units), fixedItem(descriptor._description)});
}

QStandardItem* TreeVisitor::findParent(QStandardItem* parent, QList<QString>::iterator const& first,
                                       QList<QString>::iterator const& last)
{
  if (first == last)
    return parent;
  const QList<QString>::iterator next = first + 1;
  for (int row = 0; row < parent->rowCount(); ++row)
  {
    QStandardItem* item = parent->child(row, 0);
    if (item->text() == *first)
      return findParent(item, next, last);
  }
  // A new node has no rows, so the rest of the path is created below it.
  auto* node = new QStandardItem(*first);
  node->setEditable(false);
  parent->appendRow(node);
  return findParent(node, next, last);
}

template void TreeVisitor::visit(double&, Params::ParamDescriptor<double>&);
template void TreeVisitor::visit(int&, Params::ParamDescriptor<int>&);
template void TreeVisitor::visit(unsigned int&, Params::ParamDescriptor<unsigned int>&);
template void TreeVisitor::visit(bool&, Params::ParamDescriptor<bool>&);
