#ifndef YB_TESTS_GUI_PARAMTREEINPUT_H
#define YB_TESTS_GUI_PARAMTREEINPUT_H

#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QTreeView;
class QWidget;

// Reading the parameter editor's tree and typing into its cells as a person
// does: a click, a double click, the keys.
namespace paramtree
{
// The item of column 0 at a dotted path ("Mtb.Numbers.growthRateIntMtb");
// invalid when there is none.
QModelIndex indexAt(const QAbstractItemModel& model, const QString& path);

// Every index of the tree, depth first.
void walk(const QAbstractItemModel& model, const QModelIndex& parent, const std::function<void(const QModelIndex&)>& f);

// Opens the cell's editor with a double click and returns it (null when
// none opened).
QWidget* openEditor(QTreeView& view, const QModelIndex& index);

// Types text into the cell, replacing what it showed, and ends with key
// (Return commits, Escape cancels); false when no editor opened.
bool typeInto(QTreeView& view, const QModelIndex& index, const QString& text, int key);
}  // namespace paramtree

#endif
