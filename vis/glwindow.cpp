#include "vis/glwindow.h"

#include "model/engine/ybsimulation.h"
#include "vis/camera.h"
#include "vis/displaycopy.h"
#include "vis/glscene.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShortcut>
#include <QTreeWidget>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace
{
QString legendText(float value)
{
  return QString::number(static_cast<double>(value), 'f', 5);
}
}  // namespace

GLWindow::GLWindow(GLScene* scene, int width, int height, QWidget* parent)
  : QWidget(parent),
    _trackedAgentId(-1),
    _pScene(scene),
    _selectedRow(-1),
    _selectedCol(-1),
    _outcomeStatus{YB_NONE, YB_NONE},
    _printTime(true),
    _printOutcome(true),
    _printLengthScale(true),
    _pAgentInfoTree(nullptr),
    _quitOnClose(true)
{
  _ui.setupUi(this);
  {
    const DisplayCopy& copy = _pScene->getDisplayCopy();
    DisplayLock lock(copy);
    const Pos2D dim = copy.getDisplaySimulation().getCurrentGrid().getRange();
    _ui.glWidget->_gridRows = dim.x;
    _ui.glWidget->_gridCols = dim.y;
  }
  connect(_ui.glWidget, &GLWidget::updateSelection, this, &GLWindow::updateSelection);
  connect(_ui.glWidget, &GLWidget::visualize, this, &GLWindow::visualize);
  connect(_ui.glWidget, &GLWidget::printText, this, &GLWindow::printText);
  connect(this, &GLWindow::set2DView, _ui.glWidget, &GLWidget::resetView);
  connect(_ui.glWidget, &GLWidget::resetCamera, this, &GLWindow::resetCamera);
  connect(this, &GLWindow::updateView, _ui.glWidget, &GLWidget::updateView);
  auto* fullScreen = new QShortcut(QKeySequence(QStringLiteral("F11")), this);
  fullScreen->setContext(Qt::ApplicationShortcut);
  connect(fullScreen, &QShortcut::activated, this, &GLWindow::toggleFullScreen);
  connect(_ui.pushButtonHelp, &QPushButton::clicked, this, &GLWindow::showHelp);

  _pAgentInfoTree = new QTreeWidget();
  _pAgentInfoTree->resize(400, 400);
  _pAgentInfoTree->setHeaderLabels(
      {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Description")});
  _pAgentInfoTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _pAgentInfoTree->setWindowTitle(QStringLiteral("Agent Information"));
  connect(_pAgentInfoTree, &QTreeWidget::itemChanged, this, &GLWindow::updateTracking);

  resetCamera();
  resizeGLWidget(width, height);
}

GLWindow::~GLWindow()
{
  _pAgentInfoTree->close();
  delete _pAgentInfoTree;
}

void GLWindow::resizeGLWidget(int width, int height)
{
  // The requested picture size wins over the form's minimum view size.
  const QSize minimum = _ui.glWidget->minimumSize();
  _ui.glWidget->setMinimumSize(std::min(minimum.width(), width), std::min(minimum.height(), height));
  // A hidden window lays itself out only when asked: measure after each
  // layout until the view has the size.
  for (int pass = 0; pass < 3; ++pass)
  {
    layout()->invalidate();
    layout()->activate();
    const QSize view = _ui.glWidget->size();
    if (view == QSize(width, height))
      break;
    resize(width + this->width() - view.width(), height + this->height() - view.height());
  }
}

QImage GLWindow::grabFrameBuffer()
{
  return _ui.glWidget->grabFramebuffer();
}

void GLWindow::updateColorMapLabels(float min, float max)
{
  const float d = max - min;
  const auto at = [min, d](double c) { return static_cast<float>(min + c * d); };
  _ui.labelLegend1->setText(legendText(max));
  _ui.labelLegend2->setText(legendText(at(0.75)));
  _ui.labelLegend3->setText(legendText(at(0.5)));
  _ui.labelLegend4->setText(legendText(at(0.25)));
  _ui.labelLegend5->setText(legendText(min));
}

void GLWindow::setColorMap(ColorMap* pCurrentColorMap)
{
  _ui.colorMapWidget->_pColorMap = pCurrentColorMap;
  _ui.colorMapWidget->update();
}

void GLWindow::updateWindow()
{
  _ui.glWidget->updateWindow();
}

void GLWindow::setPrintTime(bool value)
{
  _printTime = value;
  updateWindow();
}

void GLWindow::setPrintOutcome(bool value)
{
  _printOutcome = value;
  updateWindow();
}

void GLWindow::setPrintLengthScale(bool value)
{
  _printLengthScale = value;
  updateWindow();
}

void GLWindow::visualize()
{
  _pScene->visualize();
  displayMeasureLine();
}

void GLWindow::printText()
{
  updateSelectedCellStats();
  GLWidget* view = _ui.glWidget;
  glColor3f(1, 0, 0);
  view->setTextColor(QColor(255, 0, 0));
  if (_printTime)
  {
    const DisplayCopy& copy = _pScene->getDisplayCopy();
    int t;
    {
      DisplayLock lock(copy);
      t = copy.getDisplayTime();
    }
    view->renderText(view->width() - 200, 20, _pScene->getTimeStr(t, _pScene->getElapsedTime()));
  }
  if (_printOutcome)
    printOutcome(200);
  if (_printLengthScale)
    printDistanceLegend();
}

void GLWindow::printOutcome(int x)
{
  const auto name = [](YbStatus s)
  { return s >= YB_CONTAINMENT && s <= YB_NONE ? QString::fromLatin1(ybStatusText(s)) : QString(); };
  _ui.glWidget->renderText(_ui.glWidget->width() - x, 40,
                           name(_outcomeStatus[0]) + QStringLiteral(", ") + name(_outcomeStatus[1]));
}

void GLWindow::displayMeasureLine()
{
  GLWidget* view = _ui.glWidget;
  if (!view->_measuring)
    return;
  const math::vector<3, float>& start = view->_measureStart;
  const math::vector<3, float>& end = view->_measureEnd;
  glColor4f(1, 0, 0, 1);
  glBegin(GL_LINES);
  glVertex3f(start.x, start.y, start.z);
  glVertex3f(end.x, end.y, end.z);
  glEnd();
  const float n = static_cast<float>(view->_gridCols);
  const float dx = n / 99 * (start.x - end.x);
  const float dy = n / 99 * (start.y - end.y);
  const float length = 20 * std::sqrt(dx * dx + dy * dy);
  view->setTextColor(QColor(255, 0, 0));
  view->renderText(view->width() - 170, view->height() - 25,
                   QStringLiteral("Length: %1 um").arg(static_cast<double>(length), 10, 'f', 2));
}

void GLWindow::printDistanceLegend()
{
  GLWidget* view = _ui.glWidget;
  const float z = view->_pCamera->_position.z;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_LINES);
  glVertex3f(-0.55f, -0.52f, -1.0f);
  glVertex3f(-0.25f, -0.52f, -1.0f);
  glEnd();
  const float value = static_cast<float>(view->_gridCols) / 99 * 20 * z * 0.3f;
  view->renderText(-0.24, -0.52, -1.0, QStringLiteral("%1 um").arg(static_cast<double>(value), 0, 'g', 6));
  glPopMatrix();
}

void GLWindow::resetCamera()
{
  Camera* camera = _ui.glWidget->_pCamera;
  camera->_position = math::vector<3, float>(50, 50, 99);
  camera->_direction = math::vector<3, float>(0, 0, -1);
  camera->orient();
}

void GLWindow::set3DView()
{
  emit updateView();
}

void GLWindow::selectCell(int row, int col)
{
  if (row == _selectedRow && col == _selectedCol)
  {
    _selectedRow = -1;
    _selectedCol = -1;
    _pAgentInfoTree->hide();
  }
  else
  {
    _selectedRow = row;
    _selectedCol = col;
    if (_pAgentInfoTree->isHidden())
      _pAgentInfoTree->show();
  }
  updateSelectedCellStats();
  emit updateGL();
}

void GLWindow::moveSelectionUp()
{
  if (_selectedRow != -1 && _selectedCol != -1)
    emit updateSelection((_selectedRow + 1) % _ui.glWidget->_gridRows, _selectedCol);
}

void GLWindow::moveSelectionDown()
{
  if (_selectedRow != -1 && _selectedCol != -1)
    emit updateSelection((_selectedRow - 1 + _ui.glWidget->_gridRows) % _ui.glWidget->_gridRows, _selectedCol);
}

void GLWindow::moveSelectionRight()
{
  if (_selectedRow != -1 && _selectedCol != -1)
    emit updateSelection(_selectedRow, (_selectedCol + 1) % _ui.glWidget->_gridCols);
}

void GLWindow::moveSelectionLeft()
{
  if (_selectedRow != -1 && _selectedCol != -1)
    emit updateSelection(_selectedRow, (_selectedCol - 1 + _ui.glWidget->_gridCols) % _ui.glWidget->_gridCols);
}

void GLWindow::updateSelectedCellStats()
{
  // The compartment's tree and overlay belong to the agent layer's window
  // content; until it exists there is nothing to show.
}

void GLWindow::updateTracking(QTreeWidgetItem* item)
{
  const int id = item->text(1).toInt();
  if (item->checkState(0) == Qt::Unchecked && id == _trackedAgentId)
  {
    _trackedAgentId = -1;
    emit enableSliceSelection();
    return;
  }
  _trackedAgentId = id;
  const bool blocked = _pAgentInfoTree->blockSignals(true);
  for (QTreeWidgetItemIterator it(_pAgentInfoTree); *it; ++it)
    if (*it != item && (*it)->data(0, Qt::CheckStateRole).isValid())
      (*it)->setCheckState(0, Qt::Unchecked);
  _pAgentInfoTree->blockSignals(blocked);
  updateSelectedCellStats();
}

void GLWindow::setLegendLabelsVisible(bool visible)
{
  QWidget* widgets[] = {_ui.colorMapWidget, _ui.labelLegend1, _ui.labelLegend2,
                        _ui.labelLegend3,   _ui.labelLegend4, _ui.labelLegend5};
  for (QWidget* w : widgets)
    w->setVisible(visible);
}

void GLWindow::toggleFullScreen()
{
  if (isFullScreen())
  {
    setLegendLabelsVisible(true);
    showNormal();
  }
  else
  {
    setLegendLabelsVisible(false);
    showFullScreen();
  }
}

void GLWindow::closeEvent(QCloseEvent* event)
{
  event->accept();
  if (_quitOnClose)
    QCoreApplication::quit();
  else
    emit closing();
}
