#ifndef YB_GUI_PARAMWINDOW_H
#define YB_GUI_PARAMWINDOW_H

#include <QWidget>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

class Params;
class ParamLocks;
class QStandardItemModel;
class Ui_ParamWindow;

// The parameter editor: every parameter of the live set in a tree of its
// dotted paths, with value, units and description; the value cells are
// edited in place (gui/editabletreeitem.h). Save writes the kept property
// tree with the live values put in to a parameter file, each value once, and
// leaves the kept tree as it was; Load reads a whole new set from one, checks
// it as start-up does (its warnings too, on standard error and in a box) and
// only then copies it over the live set, under both locks of the simulation,
// and keeps the file's tree. The files are XML, and in the legacy edition
// also JSON or INFO: Save writes the form that the dialog's filter names,
// under a name with that form's ending; Load reads a file in the form its
// ending names, else in the filter's.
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
  // The ending of the form the dialog's filter names ("xml" for "XML Files
  // (*.xml)", model/params/paramfileforms.h); for any other filter empty,
  // after an "Invalid format specified" box when a file was chosen.
  std::string chosenForm(const QString& fileName, const QString& filter);

  Params* _params;
  boost::property_tree::ptree& _paramTree;
  const ParamLocks& _simulation;
  QStandardItemModel* _model;
  Ui_ParamWindow* _ui;
};

#endif
