/*
 * Finds cells of a tree model by dotted path and types into them with simulated mouse and key
 * events. typeInto goes through openEditor, which looks for the delegate's widget in the viewport;
 * settle runs between steps so that the view has caught up.
 */
#include "tests/gui/paramtreeinput.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

namespace
{
void settle()
{
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}
}  // namespace

namespace paramtree
{
QModelIndex indexAt(const QAbstractItemModel& model, const QString& path)
{
  // Starts invalid, which stands for the root, and goes down one level per part.
  QModelIndex parent;
  for (const QString& part : path.split('.'))
  {
    QModelIndex found;
    for (int row = 0; row < model.rowCount(parent) && !found.isValid(); ++row)
      if (model.index(row, 0, parent).data().toString() == part)
        found = model.index(row, 0, parent);
    if (!found.isValid())
      return QModelIndex();
    parent = found;
  }
  return parent;
}

void walk(const QAbstractItemModel& model, const QModelIndex& parent, const std::function<void(const QModelIndex&)>& f)
{
  for (int row = 0; row < model.rowCount(parent); ++row)
  {
    for (int column = 0; column < model.columnCount(parent); ++column)
      f(model.index(row, column, parent));
    // Children hang under column 0, so the descent uses that column.
    walk(model, model.index(row, 0, parent), f);
  }
}

QWidget* openEditor(QTreeView& view, const QModelIndex& index)
{
  // scrollTo also opens collapsed parents; without it visualRect would be empty.
  view.scrollTo(index);
  settle();
  const QRect cell = view.visualRect(index);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  settle();
  // The delegate makes its editor a child of the viewport.
  for (QWidget* w : view.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible())
      return w;
  return nullptr;
}

bool typeInto(QTreeView& view, const QModelIndex& index, const QString& text, int key)
{
  QWidget* editor = openEditor(view, index);
  if (!editor)
    return false;
  // Selects the old text so that the first key replaces it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, static_cast<Qt::Key>(key));
  settle();
  return true;
}
}  // namespace paramtree
