#include "gui/paramwindow.h"

#include "gui/paramlocks.h"
#include "gui/treevisitor.h"
#include "gui/common/valueeditors.h"
#include "model/params/lungparams.h"
#include "model/params/params.h"
#include "model/params/xmlhandler.h"
#include "ui_paramwindow.h"

#include <QFile>
#include <QFileDialog>
#include <QItemEditorFactory>
#include <QMessageBox>
#include <QStandardItemModel>

#include <boost/property_tree/ptree.hpp>

#include <iostream>
#include <memory>
#include <stdexcept>

namespace
{
// A file name as the file system spells it (the names the dialogs return
// are Unicode).
std::string fileSystemName(const QString& name)
{
  return QFile::encodeName(name).toStdString();
}

// The file forms both dialogs offer; the filter the user picks, not the
// name's ending, chooses the form.
QString fileFilters()
{
  if constexpr (LEGACY_EDITION)
    return QStringLiteral("XML Files (*.xml);;JSON Files (*.json);;INFO Files (*.info)");
  else
    return QStringLiteral("XML Files (*.xml)");
}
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

std::unique_ptr<ParamFileHandler> ParamWindow::handlerFor(const QString& filter)
{
  if (filter.startsWith(QLatin1String("XML")))
    return std::make_unique<XMLHandler>("YB");
  return ownFormHandler(filter);
}

std::unique_ptr<ParamFileHandler> ParamWindow::chosenHandler(const QString& fileName, const QString& filter)
{
  std::unique_ptr<ParamFileHandler> handler = handlerFor(filter);
  // A cancelled dialog selects no filter and names no file: nothing to say.
  if (!handler && !fileName.isNull())
    QMessageBox::critical(this, tr("Error"), tr("Invalid format specified"), QMessageBox::Ok, QMessageBox::NoButton);
  return handler;
}

void ParamWindow::on_pushButtonSave_clicked()
{
  QString selectedFilter;
  const QString fileName =
      QFileDialog::getSaveFileName(this, tr("Save parameter file"), QString(), fileFilters(), &selectedFilter);
  const std::unique_ptr<ParamFileHandler> handler = chosenHandler(fileName, selectedFilter);
  if (!handler)
    return;

  // The parameters go into a copy of the window's tree, which replaces it
  // only once the file is written: a failed save leaves the tree as it was
  // (the keys of another form would otherwise reach later saves).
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
    return;
  }
  _paramTree.swap(tree);
}

void ParamWindow::on_pushButtonLoad_clicked()
{
  QString selectedFilter;
  const QString fileName =
      QFileDialog::getOpenFileName(this, tr("Load parameters"), QString(), fileFilters(), &selectedFilter);
  const std::unique_ptr<ParamFileHandler> handler = chosenHandler(fileName, selectedFilter);
  if (!handler)
    return;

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
  }
  catch (const std::exception& e)
  {
    QMessageBox::critical(this, QStringLiteral("Error"),
                          QStringLiteral("Unable to load file:\n%1").arg(QString::fromLocal8Bit(e.what())),
                          QMessageBox::Ok, QMessageBox::NoButton);
  }
  reloadParams(_params);
}
