/*
 * Runs the window around the GL view: lets the scene draw, adds text and a measuring line on top,
 * and lists the selected compartment's contents in a separate tree window. The view's signals
 * drive the drawing, visualize for the scene and printText for the text. The selected row and
 * column (-1 for none) and the tracked agent's id (-1 for none) are the shared state.
 * updateSelectedCellStats brings the tree in line with them, first letting a tracked agent move
 * the selection. What it reads of the model it reads under the display lock.
 */
#include "vis/glwindow.h"

#include "model/agent/mac.h"
#include "model/agent/tcyt.h"
#include "model/agent/tgam.h"
#include "model/agent/treg.h"
#include "model/engine/ybsimulation.h"
#include "vis/agentinfo.h"
#include "vis/common/camera.h"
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
    _quitOnClose(true),
    _overlayPending(false)
{
  _ui.setupUi(this);
  {
    // The grid's side lengths are read under the lock and handed to the view, which the
    // wrap-around moves and the length scales later rely on. Position x counts rows and y columns.
    const DisplayCopy& copy = _pScene->getDisplayCopy();
    DisplayLock lock(copy);
    const Pos2D dim = copy.getDisplaySimulation().getCurrentGrid().getRange();
    _ui.glWidget->_gridRows = dim.x;
    _ui.glWidget->_gridCols = dim.y;
  }
  // The view's updateSelection is passed on as this window's own signal of the same name, so a
  // listener needs to connect to the window alone.
  connect(_ui.glWidget, &GLWidget::updateSelection, this, &GLWindow::updateSelection);
  connect(_ui.glWidget, &GLWidget::visualize, this, &GLWindow::visualize);
  connect(_ui.glWidget, &GLWidget::printText, this, &GLWindow::printText);
  connect(this, &GLWindow::set2DView, _ui.glWidget, &GLWidget::resetView);
  connect(_ui.glWidget, &GLWidget::resetCamera, this, &GLWindow::resetCamera);
  connect(this, &GLWindow::updateView, _ui.glWidget, &GLWidget::updateView);
  auto* fullScreen = new QShortcut(QKeySequence(QStringLiteral("F11")), this);
  // Application-wide, so that F11 also works while the separate agent tree window has the focus.
  fullScreen->setContext(Qt::ApplicationShortcut);
  connect(fullScreen, &QShortcut::activated, this, &GLWindow::toggleFullScreen);
  connect(_ui.pushButtonHelp, &QPushButton::clicked, this, &GLWindow::showHelp);

  // Without a parent the tree is a top-level window of its own, and the destructor has to delete
  // it.
  _pAgentInfoTree = new QTreeWidget();
  _pAgentInfoTree->resize(400, 400);
  _pAgentInfoTree->setHeaderLabels(
      {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Description")});
  _pAgentInfoTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _pAgentInfoTree->setWindowTitle(QStringLiteral("Agent Information"));
  // itemChanged also fires for changes made by code, so methods that edit the tree block its
  // signals meanwhile.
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
    // Adds what the window needs around the view: for a wanted width of 600, a window of 900 and a
    // view of 700, the window becomes 800 wide.
    resize(width + this->width() - view.width(), height + this->height() - view.height());
  }
}

QImage GLWindow::grabFrameBuffer()
{
  return _ui.glWidget->grabFramebuffer();
}

// Runs work at once, with the view's GL context current, for GL calls made outside the view's own
// painting. The context is released afterwards, so work must not leave GL calls for later.
void GLWindow::inViewContext(const std::function<void()>& work)
{
  GLWidget* view = _ui.glWidget;
  if (!view->context())
    view->grabFramebuffer();  // a view that has never drawn makes its context here
  view->makeCurrent();
  work();
  view->doneCurrent();
}

// Labels the legend from top to bottom in quarters of the range: 2 to 10 gives 10, 8, 6, 4 and 2.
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

// Only the pointer is handed over, so the map must stay alive while the widget uses it.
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

// The measuring line comes after the scene's layers, so it is drawn with the GL state they leave
// behind.
void GLWindow::visualize()
{
  _pScene->visualize();
  displayMeasureLine();
}

void GLWindow::printText()
{
  // Asks updateSelectedCellStats to draw the compartment text as well, while it holds the lock.
  // The flag is reset here too, because without a selection that method returns before it reaches
  // the overlay.
  _overlayPending = true;
  updateSelectedCellStats();
  _overlayPending = false;
  GLWidget* view = _ui.glWidget;
  glColor3f(1, 0, 0);
  view->setTextColor(QColor(255, 0, 0));
  if (_printTime)
  {
    const DisplayCopy& copy = _pScene->getDisplayCopy();
    // The lock covers just the reading of the time step; formatting and drawing happen after its
    // release.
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
  // A status outside the range from YB_CONTAINMENT to YB_NONE gives an empty text and never
  // reaches ybStatusText.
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
  // With the identity matrix the bar is given in eye coordinates, so it keeps its place on the
  // screen however the camera moves.
  glLoadIdentity();
  glBegin(GL_LINES);
  glVertex3f(-0.55f, -0.52f, -1.0f);
  glVertex3f(-0.25f, -0.52f, -1.0f);
  glEnd();
  // The bar is 0.3 long at distance 1 from the eye, so it spans 0.3 z units on the plane z = 0 for
  // a camera looking straight down from height z. With 100 columns and z = 99 that is 600 um.
  const float value = static_cast<float>(view->_gridCols) / 99 * 20 * z * 0.3f;
  view->renderText(-0.24, -0.52, -1.0, QStringLiteral("%1 um").arg(static_cast<double>(value), 0, 'g', 6));
  glPopMatrix();
}

// Puts the camera above the middle of the grid, looking straight down. orient comes after both
// assignments, so that it works with the new position and direction.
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

// Works as a toggle: choosing the selected compartment again clears the selection. The refresh
// that follows then also ends any tracking, since it finds no selection.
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

// The four moves leave the selection fields alone and emit updateSelection with the neighbouring
// compartment. They do nothing without a selection and wrap at the borders: with 100 rows, up from
// row 99 leads to row 0.
void GLWindow::moveSelectionUp()
{
  if (_selectedRow != -1 && _selectedCol != -1)
    emit updateSelection((_selectedRow + 1) % _ui.glWidget->_gridRows, _selectedCol);
}

void GLWindow::moveSelectionDown()
{
  // Adding the row count first keeps the remainder from going negative: with 100 rows, down from
  // row 0 gives 99 rather than -1.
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

// Rebuilds the agent tree for the selected compartment: follows the tracked agent, remembers which
// sections are open, clears and refills the tree, then opens them again. The lock is held to the
// end because the grid and agents used here belong to the display copy.
void GLWindow::updateSelectedCellStats()
{
  const DisplayCopy& copy = _pScene->getDisplayCopy();
  DisplayLock lock(copy);
  // Without a selection there is nothing to follow, so tracking ends and the slice can be chosen
  // freely again.
  if (_selectedRow == -1 || _selectedCol == -1)
  {
    _pAgentInfoTree->hide();
    _trackedAgentId = -1;
    emit enableSliceSelection();
    return;
  }
  const YbSimulation& sim = copy.getDisplaySimulation();
  if (_trackedAgentId >= 0)
    followTrackedAgent(sim);

  const YbGrid& grid = sim.getCurrentGrid();
  int slotCount;
  {
    // A second lock on the same thread, which works because the display lock is recursive.
    DisplayLock nested(copy);
    slotCount = static_cast<int>(grid.getMaxAgents());
  }
  // Expanded sections stay expanded by index: at most the grid's section
  // and one per slot.
  constexpr int MOST_SECTIONS = 64;
  bool expanded[MOST_SECTIONS + 1] = {};
  const int sections = std::min(slotCount, MOST_SECTIONS);
  // Index 0 is the grid section, hence the inclusive bound: 2 slots mean indices 0 to 2. Where
  // there is no such item, topLevelItem returns null and the entry stays false.
  for (int i = 0; i <= sections; ++i)
  {
    QTreeWidgetItem* item = _pAgentInfoTree->topLevelItem(i);
    expanded[i] = item && item->treeWidget() == _pAgentInfoTree && item->isExpanded();
  }
  // Otherwise item changes during the rebuild could reach updateTracking and alter the tracked
  // agent. The earlier blocking state is kept and put back at the end, so a caller's own block
  // survives.
  const bool blocked = _pAgentInfoTree->blockSignals(true);
  // This deletes the items, so no item pointer may be kept across a refresh.
  _pAgentInfoTree->clear();

  // Read only after the tracking step, whose signal may have moved the selection.
  const Pos2D pos(_selectedRow, _selectedCol);
  auto* gridSection = new QTreeWidgetItem(0);
  gridSection->setText(0, QStringLiteral("Grid Properties"));
  _pAgentInfoTree->addTopLevelItem(gridSection);
  gridSection->addChild(make_item("pos", pos));
  const std::vector<Pos2D>& sources = grid.getSources();
  if (std::find(sources.begin(), sources.end(), pos) != sources.end())
    gridSection->addChild(make_item("source", sourceReachText(grid, pos), ""));
  GridVisitor gridVisitor{gridSection, pos, sim.getUseInterpolationLookup()};
  visitGrid(grid, gridVisitor);

  AgentInfoVisitor agentVisitor{_pAgentInfoTree, nullptr, _trackedAgentId};
  for (int k = 0; k < slotCount; ++k)
    agentVisitor.visit(grid.getAgent(pos, k));

  for (int i = 0; i <= sections; ++i)
  {
    QTreeWidgetItem* item = _pAgentInfoTree->topLevelItem(i);
    if (item && item->treeWidget() == _pAgentInfoTree)
      item->setExpanded(expanded[i]);
  }
  _pAgentInfoTree->blockSignals(blocked);
  if (_overlayPending)
  {
    drawCompartmentOverlay(grid);
    // Cleared once drawn: if following the agent sets off a nested refresh, that one draws the
    // text and the outer one does not draw it again.
    _overlayPending = false;
  }
}

// Looks the tracked id up in the four agent lists and emits the agent's compartment as the new
// selection. The caller must hold the display lock and make sure the id is not negative, as it is
// compared unsigned. If no list has the id, the selection stays where it is.
void GLWindow::followTrackedAgent(const YbSimulation& sim)
{
  emit disableSliceSelection();
  const auto id = static_cast<std::uint64_t>(_trackedAgentId);
  const Agent* found = nullptr;
  const auto search = [&found, id](const auto& list)
  {
    for (const Agent* a : list)
      if (!found && a->getID() == id)
        found = a;
  };
  search(sim.getMacList());
  search(sim.getTgamList());
  search(sim.getTcytList());
  search(sim.getTregList());
  if (!found)
    return;
  if (_pScene->getSlice() != 1)
    emit setSlice(1);
  const Pos2D& p = found->getPosition();
  // Emitting only on a real move ends the cycle: a refresh caused by the new selection finds the
  // positions equal and emits nothing.
  if (p.x != _selectedRow || p.y != _selectedCol)
    emit updateSelection(p.x, p.y);
}

// Writes the position, five concentrations and at most two agents over the view. It needs the
// display lock, which updateSelectedCellStats holds, and runs only for a refresh asked for by
// printText.
void GLWindow::drawCompartmentOverlay(const YbGrid& grid)
{
  GLWidget* view = _ui.glWidget;
  const Pos2D pos(_selectedRow, _selectedCol);
  glColor3f(1, 0, 0);
  view->setTextColor(QColor(255, 0, 0));
  view->renderText(10, 20, QStringLiteral("pos = (%1, %2)").arg(pos.x).arg(pos.y));
  const auto fixed2 = [](double v) { return QString::number(v, 'f', 2); };
  view->renderText(10, 40,
                   QStringLiteral("(%1, %2, %3, %4, %5)")
                       .arg(fixed2(grid.getMacAttractant(pos)), fixed2(grid.getTNF(pos)), fixed2(grid.getCCL2(pos)),
                            fixed2(grid.getCCL5(pos)), fixed2(grid.getCXCL9(pos))));
  int drawn = 0;
  const int slotCount = static_cast<int>(grid.getMaxAgents());
  // Counts agents drawn rather than slots visited, so empty slots and other agent types leave no
  // gap. The lines stack upwards, 10 and 30 pixels above the bottom edge.
  for (int k = 0; k < slotCount && drawn < 2; ++k)
  {
    const Agent* a = grid.getAgent(pos, k);
    if (!a)
      continue;
    const AgentType type = a->getAgentType();
    if (type != AgentType::Mac && type != AgentType::Tgam && type != AgentType::Tcyt && type != AgentType::Treg)
      continue;
    view->renderText(250, view->height() - 10 - 20 * drawn, getAgentStr(a));
    ++drawn;
  }
}

QString GLWindow::getAgentStr(const Agent* agent) const
{
  if (!agent)
    return QString();
  QString text = QString::number(agent->getID()) + QLatin1Char(' ');
  // The type test makes the cast to Mac below valid; agents of other types show just their id.
  if (agent->getAgentType() != AgentType::Mac)
    return text;
  const auto* mac = static_cast<const Mac*>(agent);
  switch (mac->getState())
  {
    case Mac::MAC_RESTING: text += QLatin1String("Mr"); break;
    case Mac::MAC_INFECTED: text += QLatin1String("Mi"); break;
    case Mac::MAC_CINFECTED: text += QLatin1String("Mci"); break;
    case Mac::MAC_ACTIVE:
    {
      int days, hours, minutes;
      YbSimulation::convertSimTime(mac->getActivationTime(), days, hours, minutes);
      // Zero-padded to fixed widths: 3 days, 4 hours and 5 minutes read 003d04h05m.
      text += QStringLiteral("Ma, act = %1d%2h%3m")
                  .arg(days, 3, 10, QLatin1Char('0'))
                  .arg(hours, 2, 10, QLatin1Char('0'))
                  .arg(minutes, 2, 10, QLatin1Char('0'));
      break;
    }
    // A dead macrophage shows its id alone, without the flags and ratios below.
    case Mac::MAC_DEAD: return text;
    default: break;
  }
  if (mac->getNFkB())
    text += QLatin1String(", NFkB");
  if (mac->getStat1())
    text += QLatin1String(", stat1");
  // A deactivation time of -1 means none is set.
  if (mac->getDeactivationTime() != -1)
    text += QLatin1String(", deact");
  text += QStringLiteral(", [sbTNF/sbIL10] = %1, %2")
              .arg(mac->getSurfBoundTNFR1() / mac->getSurfBoundIL10R(), 0, 'f', 2)
              .arg(mac->getM1M2Ratio(), 0, 'f', 2);
  return text;
}

// Reads the agent's id back from the item's value column. Unchecking the tracked agent's item ends
// tracking; otherwise the item's id becomes the tracked one.
void GLWindow::updateTracking(QTreeWidgetItem* item)
{
  const auto id = static_cast<std::int64_t>(item->data(1, Qt::DisplayRole).toULongLong());
  if (item->checkState(0) == Qt::Unchecked && id == _trackedAgentId)
  {
    _trackedAgentId = -1;
    emit enableSliceSelection();
    return;
  }
  _trackedAgentId = id;
  const bool blocked = _pAgentInfoTree->blockSignals(true);
  // Keeps at most one box checked. Items without a check state are passed over, since setting one
  // would give them a box. The signals are blocked so that unchecking does not call this method
  // again.
  for (QTreeWidgetItemIterator it(_pAgentInfoTree); *it; ++it)
    if (*it != item && (*it)->data(0, Qt::CheckStateRole).isValid())
      (*it)->setCheckState(0, Qt::Unchecked);
  _pAgentInfoTree->blockSignals(blocked);
  // The refresh rebuilds the tree, the changed item included, which is
  // still being changed: run it once the change has returned.
  QMetaObject::invokeMethod(this, &GLWindow::updateSelectedCellStats, Qt::QueuedConnection);
}

void GLWindow::setLegendLabelsVisible(bool visible)
{
  QWidget* widgets[] = {_ui.colorMapWidget, _ui.labelLegend1, _ui.labelLegend2,
                        _ui.labelLegend3,   _ui.labelLegend4, _ui.labelLegend5};
  for (QWidget* w : widgets)
    w->setVisible(visible);
}

// The legend is hidden in full screen and returns with the normal window.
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

// Closing either ends the whole application or, with _quitOnClose off, just tells listeners
// through closing.
void GLWindow::closeEvent(QCloseEvent* event)
{
  event->accept();
  if (_quitOnClose)
    QCoreApplication::quit();
  else
    emit closing();
}
