#ifndef YB_GUI_TREEVISITOR_H
#define YB_GUI_TREEVISITOR_H

#include "model/params/params.h"

#include <QList>
#include <QString>

class ParamLocks;
class QStandardItem;

// Builds the parameter tree as Params::visitProperties walks the table: one
// row (name, value, units, description) per parameter under the nodes of its
// dotted path. Nodes appear where the table first reaches them, and at every
// level nodes and rows follow one another in table order.
class TreeVisitor
{
public:
  TreeVisitor(QStandardItem* root, const ParamLocks& locks) : _root(root), _locks(locks) {}

  template <class T>
  void visit(T& value, Params::ParamDescriptor<T>& descriptor);

  // The node for the path components [first, last) below parent; missing
  // nodes are appended. The first row whose name matches is taken at each
  // level, parameter rows included.
  static QStandardItem* findParent(QStandardItem* parent, QList<QString>::iterator const& first,
                                   QList<QString>::iterator const& last);

private:
  QStandardItem* _root;
  const ParamLocks& _locks;
};

extern template void TreeVisitor::visit(double&, Params::ParamDescriptor<double>&);
extern template void TreeVisitor::visit(int&, Params::ParamDescriptor<int>&);
extern template void TreeVisitor::visit(unsigned int&, Params::ParamDescriptor<unsigned int>&);
extern template void TreeVisitor::visit(bool&, Params::ParamDescriptor<bool>&);

#endif
