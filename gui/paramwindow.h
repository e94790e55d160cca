#ifndef YB_GUI_PARAMWINDOW_H
#define YB_GUI_PARAMWINDOW_H

#include <QWidget>

#include <boost/property_tree/ptree_fwd.hpp>

#include <memory>

class ParamFileHandler;
class Params;
class ParamLocks;
class QStandardItemModel;
class Ui_ParamWindow;

// The parameter editor: every parameter of the live set in a tree of its
// dotted paths, with value, units and description; the value cells are
// edited in place (gui/editabletreeitem.h). Save writes the live values into
// the kept property tree and that tree to a parameter file; Load reads a
// whole new set from one, checks it as start-up does and only then copies it
// over the live set, under both locks of the simulation. The files are XML,
// and in the legacy edition also JSON or INFO, as the dialog's filter says.
//
// The live set, the kept tree and the simulation's locks are not owned and
// must outlive the window. Its constructor installs the value editors as the
// application's default item editor factory.
class ParamWindow : public QWidget
{
  Q_OBJECT

public:
  ParamWindow(const ParamLocks& simulation, Params* params, boost::property_tree::ptree& paramTree,
              QWidget* parent = nullptr);
  ~ParamWindow() override;

  // Rebuilds the whole tree from params, every node collapsed; the window's
  // own set is not changed.
  void reloadParams(Params* params);

private slots:
  void on_pushButtonSave_clicked();
  void on_pushButtonLoad_clicked();

private:
  // The handler of the form the dialog's filter names; for any other filter
  // null, after an "Invalid format specified" box when a file was chosen.
  std::unique_ptr<ParamFileHandler> chosenHandler(const QString& fileName, const QString& filter);
  // The handler of the form a filter names by its first word; null for any
  // other.
  static std::unique_ptr<ParamFileHandler> handlerFor(const QString& filter);
  // The handler of a form only this edition offers (the legacy edition's
  // JSON and INFO files) that the filter names by its first word; null for
  // any other. Defined in the edition's wing.
  static std::unique_ptr<ParamFileHandler> ownFormHandler(const QString& filter);

  Params* _params;
  boost::property_tree::ptree& _paramTree;
  const ParamLocks& _simulation;
  QStandardItemModel* _model;
  Ui_ParamWindow* _ui;
};

#endif
