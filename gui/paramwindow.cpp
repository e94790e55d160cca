#include "gui/paramwindow.h"

#include "gui/paramlocks.h"
#include "gui/treevisitor.h"
#include "gui/common/valueeditors.h"
#include "model/params/lungparams.h"
#include "model/params/params.h"
#include "model/params/paramfilehandler.h"
#include "model/params/paramfileforms.h"
#include "model/params/paramwarnings.h"
#include "ui_paramwindow.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemEditorFactory>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace
{
// A file name as the file system spells it (the names the dialogs return
// are Unicode).
std::string fileSystemName(const QString& name)
{
  return QFile::encodeName(name).toStdString();
}

// The dialogs' filter of the form with that ending: "XML Files (*.xml)".
QString filterOf(const std::string& ending)
{
  const QString suffix = QString::fromStdString(ending);
  return suffix.toUpper() + QStringLiteral(" Files (*.") + suffix + QLatin1Char(')');
}

// Both dialogs offer this edition's forms.
QString fileFilters()
{
  QStringList filters;
  for (const std::string& ending : paramFileEndings())
    filters << filterOf(ending);
  return filters.join(QStringLiteral(";;"));
}

// The save dialog adds the ending of the form chosen when it is accepted to a
// name without one, so that it asks before replacing the file that is
// written.
class SaveDialog : public QFileDialog
{
public:
  SaveDialog(QWidget* parent, const QString& caption, const QString& filters)
    : QFileDialog(parent, caption, QString(), filters)
  {
    setAcceptMode(QFileDialog::AcceptSave);
  }

  void accept() override
  {
    for (const std::string& ending : paramFileEndings())
      if (selectedNameFilter() == filterOf(ending))
        setDefaultSuffix(QString::fromStdString(ending));
    QFileDialog::accept();
  }
};
}  // namespace

ParamWindow::ParamWindow(const ParamLocks& simulation, Params* params, boost::property_tree::ptree& paramTree,
                         QWidget* parent)
  : QWidget(parent),
    _params(params),
    _paramTree(paramTree),
    _simulation(simulation),
    _model(nullptr),
    _ui(new Ui_ParamWindow)
{
  QItemEditorFactory::setDefaultFactory(makeValueEditorFactory());
  _ui->setupUi(this);
  _model = new QStandardItemModel(0, 4, this);
  reloadParams(_params);
  _ui->treeView->setModel(_model);
}

ParamWindow::~ParamWindow()
{
  delete _ui;
}

void ParamWindow::reloadParams(Params* params)
{
  _model->clear();
  _model->insertColumns(0, 4);
  const char* const headers[] = {"Name", "Value", "Units", "Description"};
  for (int column = 0; column < 4; ++column)
    _model->setHeaderData(column, Qt::Horizontal, QString::fromLatin1(headers[column]), Qt::EditRole);
  TreeVisitor visitor(_model->invisibleRootItem(), _simulation);
  params->visitProperties(visitor);
}

std::string ParamWindow::chosenForm(const QString& fileName, const QString& filter)
{
  for (const std::string& ending : paramFileEndings())
    if (filter.startsWith(QString::fromStdString(ending).toUpper()))
      return ending;
  // A cancelled dialog selects no filter and names no file: nothing to say.
  if (!fileName.isNull())
    QMessageBox::critical(this, tr("Error"), tr("Invalid format specified"), QMessageBox::Ok, QMessageBox::NoButton);
  return std::string();
}

void ParamWindow::on_pushButtonSave_clicked()
{
  SaveDialog dialog(this, tr("Save parameter file"), fileFilters());
  const bool accepted = dialog.exec() == QDialog::Accepted;
  const QString chosen = accepted ? dialog.selectedFiles().value(0) : QString();
  const QString selectedFilter = accepted ? dialog.selectedNameFilter() : QString();
  const std::string ending = chosenForm(chosen, selectedFilter);
  if (ending.empty())
    return;
  // Start-up reads a file by its ending: a name without the form's gets it.
  const QString suffix = QString::fromStdString(ending);
  const QString fileName = QFileInfo(chosen).suffix() == suffix ? chosen : chosen + QLatin1Char('.') + suffix;
  const std::unique_ptr<ParamFileHandler> handler = paramFileHandlerFor(ending);

  // The parameters go into a copy of the window's tree, which stays as it
  // was read: a save in one form must not leave its keys for a later save in
  // another, where they would be written as well.
  boost::property_tree::ptree tree = _paramTree;
  handler->_status = PARAM_OK;
  handler->_pTree = &tree;
  static_cast<const Params&>(*_params).visitProperties(*handler);
  // Written beside the chosen file and then put in its place, so a failed
  // write (a tree the chosen form cannot hold included) leaves the file as
  // it was.
  try
  {
    handler->writeFile(fileSystemName(fileName), tree);
  }
  catch (const std::exception& e)
  {
    std::cerr << e.what() << std::endl;
    QMessageBox::critical(
        this, QStringLiteral("Error"),
        QStringLiteral("Unable to save file:\n%1\n%2").arg(fileName, QString::fromLocal8Bit(e.what())), QMessageBox::Ok,
        QMessageBox::NoButton);
  }
}

void ParamWindow::on_pushButtonLoad_clicked()
{
  QString selectedFilter;
  const QString fileName =
      QFileDialog::getOpenFileName(this, tr("Load parameters"), QString(), fileFilters(), &selectedFilter);
  const std::string ending = chosenForm(fileName, selectedFilter);
  if (ending.empty())
    return;
  // Read in the form the file's ending names, as start-up reads it, whatever
  // filter showed it; a name with another ending in the filter's form.
  std::unique_ptr<ParamFileHandler> handler = paramFileHandlerFor(QFileInfo(fileName).suffix().toStdString());
  if (!handler)
    handler = paramFileHandlerFor(ending);

  std::ostringstream warnings;
  try
  {
    auto loaded = std::make_unique<Params>(_simulation.getGridSize());
    // The file is kept only when its set is accepted: a rejected file must
    // not reach a later Save.
    boost::property_tree::ptree tree;
    // A file that cannot be opened is reported by the reader.
    if (!loadParamFile(fileSystemName(fileName), tree, *loaded, *handler))
      throw std::runtime_error("See log for details");
    {
      ParamWriteLock lock(_simulation);
      *_params = *loaded;
    }
    _paramTree.swap(tree);
    warnOfParameters(*_params, warnings);
  }
  // The reader's refusal names the file and the reason (the parser's line).
  catch (const std::exception& e)
  {
    QMessageBox::critical(this, QStringLiteral("Error"),
                          QStringLiteral("Unable to load file:\n%1").arg(QString::fromLocal8Bit(e.what())),
                          QMessageBox::Ok, QMessageBox::NoButton);
  }
  reloadParams(_params);
  // The set is in force all the same, as after start-up, which gives the
  // same lines.
  if (!warnings.str().empty())
  {
    std::cerr << warnings.str() << std::flush;
    QMessageBox::warning(this, QStringLiteral("Warning"), QString::fromLocal8Bit(warnings.str().c_str()).trimmed(),
                         QMessageBox::Ok, QMessageBox::NoButton);
  }
}
