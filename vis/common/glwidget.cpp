/*
 * Paints the grid view and turns pointer input into camera moves, measure points and cell
 * selections. A frame sets viewport and matrices, clears, lets the signal receivers draw, copies
 * the depth and paints the queued texts. Input handlers change the camera or the measure state and
 * then repaint. Picking runs the other way: it takes a pixel back to model space with the stored
 * matrices, viewport and depth copy, so its answer belongs to the last painted frame. Widget
 * coordinates are logical pixels from the top, GL ones device pixels from the bottom, and the
 * conversions happen here.
 */
#include "vis/common/glwidget.h"

#include "vis/common/camera.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace
{
const double PI = 3.141592653;
}

GLWidget::GLWidget(QWidget* parent)
  : QOpenGLWidget(parent, Qt::WindowFlags()),
    _pCamera(new Camera()),
    _measuring(false),
    _gridRows(-1),
    _gridCols(-1),
    _leftButton(false),
    _modelViewMatrix(),
    _projectionMatrix(),
    _viewport(),
    _lastY(0),
    _lastX(0),
    _updatePending(false),
    _pDepthCopy(nullptr),
    _textColor(Qt::white),
    _paintedWidth(-1),
    _paintedHeight(-1)
{
  // Without a focus policy the widget would get no key events, and Home would not reach
  // keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
}

GLWidget::~GLWidget()
{
  // The framebuffer object owns GL resources, so the context has to be current while it is
  // deleted.
  makeCurrent();
  delete _pDepthCopy;
  doneCurrent();
  delete _pCamera;
}

// Takes device pixels. The viewport is read back into _viewport because picking, text projection
// and the depth copy work from the stored values.
void GLWidget::updateViewport(int w, int h)
{
  makeCurrent();
  glViewport(0, 0, w, h);
  glGetIntegerv(GL_VIEWPORT, _viewport);
}

void GLWidget::updateProjectionMatrix()
{
  makeCurrent();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // 60 degrees is the vertical angle; the width follows from the aspect ratio. Near and far planes
  // lie at 0.1 and 200 from the eye.
  gluPerspective(60, static_cast<double>(static_cast<float>(width()) / static_cast<float>(height())),
                 static_cast<double>(0.1f), 200);
  glGetDoublev(GL_PROJECTION_MATRIX, _projectionMatrix);
  glMatrixMode(GL_MODELVIEW);
}

void GLWidget::updateModelViewMatrix()
{
  makeCurrent();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Set under the identity: a directional light fixed to the eye.
  const GLfloat position[] = {0, 0, 60, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  // The camera transform is multiplied onto the identity loaded above, and the result is stored
  // for picking.
  _pCamera->setupView();
  glGetDoublev(GL_MODELVIEW_MATRIX, _modelViewMatrix);
}

void GLWidget::setupProjection()
{
  updateProjectionMatrix();
  updateModelViewMatrix();
  redraw();
}

void GLWidget::updateView()
{
  updateModelViewMatrix();
  redraw();
}

void GLWidget::resetView()
{
  emit resetCamera();
  updateModelViewMatrix();
  redraw();
}

// Merges bursts of requests: the first queues one update() call, and later ones do nothing until
// paintGL clears the flag. Ten calls before the next paint cost one queued update.
void GLWidget::updateWindow()
{
  if (!_updatePending)
    QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
  _updatePending = true;
}

void GLWidget::redraw()
{
  repaint();
}

void GLWidget::initializeGL()
{
  glEnable(GL_MULTISAMPLE);
  glMatrixMode(GL_MODELVIEW);
  glShadeModel(GL_SMOOTH);
  const GLfloat ambient[] = {0.9f, 0.9f, 0.9f, 1};
  const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1};
  const GLfloat specular[] = {0.8f, 0.8f, 0.8f, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  // Light 0 has no effect until a layer enables GL_LIGHTING, which paintGL turns off at the start
  // of each frame.
  glEnable(GL_LIGHT0);
  const GLfloat materialSpecular[] = {0.1f, 0.1f, 0.1f, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40);
}

void GLWidget::resizeGL(int, int)
{
  // paintGL sets viewport, projection and camera on every size change (a
  // hidden widget is never resized through here).
  _paintedWidth = -1;
}

void GLWidget::paintGL()
{
  // Cleared before drawing, so a request made by a receiver during this frame queues another one.
  _updatePending = false;
  const int w = width();
  const int h = height();
  if (w != _paintedWidth || h != _paintedHeight)
  {
    // width() and height() are logical pixels, the framebuffer has device pixels: 800 by 600 at
    // ratio 2 needs a viewport of 1600 by 1200.
    updateViewport(w * devicePixelRatio(), h * devicePixelRatio());
    _paintedWidth = w;
    _paintedHeight = h;
  }
  // The text painter of the last frame changed matrices, light and depth.
  glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
  updateProjectionMatrix();
  updateModelViewMatrix();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  // Emptied before the signals, not after painting, so frameTexts() can still report the last
  // frame between paints.
  _texts.clear();
  emit visualize();
  emit printText();
  glFlush();
  // The copy must come before the text painter, which alters the depth state, and after the layers
  // have drawn.
  copyDepth();
  paintTexts();
}

void GLWidget::copyDepth()
{
  const int w = _viewport[2];
  const int h = _viewport[3];
  if (w <= 0 || h <= 0)
    return;
  // The copy is remade only when the size changes. Resolving a multisampled buffer needs source
  // and target rectangles of equal size, and a depth blit needs matching depth and stencil
  // formats.
  if (!_pDepthCopy || _pDepthCopy->size() != QSize(w, h))
  {
    delete _pDepthCopy;
    _pDepthCopy = new QOpenGLFramebufferObject(w, h, QOpenGLFramebufferObject::CombinedDepthStencil);
  }
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
  f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _pDepthCopy->handle());
  f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
  // Binds the widget's own framebuffer again for both reading and drawing, or the text painter
  // would draw into the copy.
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

// Takes device pixels counted from the bottom. Outside the copy, or before the first one exists,
// the answer is 1, the depth of the far plane. The context must be current.
float GLWidget::readDepth(int x, int y)
{
  if (!_pDepthCopy || x < 0 || y < 0 || x >= _pDepthCopy->width() || y >= _pDepthCopy->height())
    return 1;
  QOpenGLExtraFunctions* f = context()->extraFunctions();
  f->glBindFramebuffer(GL_READ_FRAMEBUFFER, _pDepthCopy->handle());
  GLfloat depth = 1;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  return depth;
}

void GLWidget::renderText(int x, int y, const QString& text)
{
  _texts.push_back({x, y, _textColor, text});
}

void GLWidget::renderText(double x, double y, double z, const QString& text)
{
  double modelView[16];
  // The matrix is read from GL, not from _modelViewMatrix, so a receiver's own transforms count. A
  // point that cannot be projected queues no text.
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  double wx, wy, wz;
  if (gluProject(x, y, z, modelView, _projectionMatrix, _viewport, &wx, &wy, &wz) != GL_TRUE)
    return;
  const double ratio = devicePixelRatio();
  // gluProject gives device pixels from the bottom. With a viewport height of 1200 and ratio 2, wy
  // = 1000 becomes y = 100 from the top.
  renderText(static_cast<int>(std::lround(wx / ratio)), static_cast<int>(std::lround((_viewport[3] - wy) / ratio)),
             text);
}

QStringList GLWidget::frameTexts() const
{
  QStringList texts;
  for (const Text& t : _texts)
    texts << t.text;
  return texts;
}

void GLWidget::paintTexts()
{
  if (_texts.isEmpty())
    return;
  QPainter painter(this);
  painter.setFont(font());
  for (const Text& t : _texts)
  {
    painter.setPen(t.color);
    painter.drawText(t.x, t.y, t.text);
  }
}

math::vector<3, float> GLWidget::mapWindowCoordinatesToModelCoordinates(int x, int y)
{
  makeCurrent();
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(_modelViewMatrix);
  const double ratio = devicePixelRatio();
  const int px = static_cast<int>(x * ratio);
  const int windowY = _viewport[3] - static_cast<int>(y * ratio);
  const float depth = readDepth(px, windowY);
  double mx = 0, my = 0, mz = 0;
  // Nothing painted yet: no matrices, and no point of the grid.
  if (gluUnProject(px, windowY, depth, _modelViewMatrix, _projectionMatrix, _viewport, &mx, &my, &mz) != GL_TRUE)
    return math::vector<3, float>(-1, -1, -1);
  return math::vector<3, float>(static_cast<float>(mx), static_cast<float>(my), static_cast<float>(mz));
}

// Moves a point outside the grid to the nearest border on each axis and leaves inner points
// unrounded. With 50 columns, x = 120 gives index 60 and so 99, while x = -3 gives 0. The fixed z
// of 0.02 lifts the measure line just above the plane z = 0.
math::vector<3, float> GLWidget::clampToGrid(const math::vector<3, float>& p) const
{
  const int i = static_cast<int>(std::floor(_gridCols / 99.0f * p.x));
  const int j = static_cast<int>(std::floor(_gridRows / 99.0f * p.y));
  const float x = i >= _gridCols ? 99 : (i < 0 ? 0 : p.x);
  const float y = j >= _gridRows ? 99 : (j < 0 ? 0 : p.y);
  return math::vector<3, float>(x, y, 0.02f);
}

void GLWidget::mousePressEvent(QMouseEvent* event)
{
  _lastX = event->x();
  _lastY = event->y();
  _leftButton = (event->buttons() & Qt::LeftButton) != 0;
  // Stored on each press, since only a later move shows whether this is a click or a measurement.
  _measureStart = clampToGrid(mapWindowCoordinatesToModelCoordinates(event->x(), event->y()));
}

void GLWidget::mouseMoveEvent(QMouseEvent* event)
{
  const int dx = event->x() - _lastX;
  const int dy = event->y() - _lastY;
  _measuring = false;
  if (event->buttons() & Qt::MiddleButton)
  {
    // A drag across the full width passes about 1.57, a quarter turn in radians, whatever the
    // window size.
    _pCamera->orbit(static_cast<float>(static_cast<double>(dx) / width() * PI * 0.5), _pCamera->_up);
    _pCamera->orbit(static_cast<float>(static_cast<double>(dy) / height() * PI * 0.5), _pCamera->_right);
  }
  else if (event->buttons() & Qt::RightButton)
  {
    _pCamera->crab(static_cast<float>(dx * -0.1));
    _pCamera->boom(static_cast<float>(dy * 0.1));
  }
  else if (event->buttons() & Qt::LeftButton)
  {
    _measuring = true;
    _measureEnd = clampToGrid(mapWindowCoordinatesToModelCoordinates(event->x(), event->y()));
  }
  // The next move is measured from here, so each event applies only its own step.
  _lastX = event->x();
  _lastY = event->y();
  updateModelViewMatrix();
  redraw();
}

void GLWidget::mouseReleaseEvent(QMouseEvent* event)
{
  // A left drag ends as a measurement and must not also select the cell under the pointer.
  if (_measuring)
  {
    _measuring = false;
    _leftButton = false;
    redraw();
    return;
  }
  if (!_leftButton)
  {
    redraw();
    return;
  }
  const int x = event->x();
  const int y = event->y();
  if (x < 0 || x > width() || y < 0 || y > height())
    return;
  const math::vector<3, float> p = mapWindowCoordinatesToModelCoordinates(x, y);
  // The 99 model units are split evenly among the cells: with 50 columns, x = 40 falls in column
  // 20. The failure point (-1, -1, -1) gives a negative index and is rejected below.
  const int col = static_cast<int>(std::floor(_gridCols / 99.0f * p.x));
  const int row = static_cast<int>(std::floor(_gridRows / 99.0f * p.y));
  if (row < 0 || row >= _gridRows || col < 0 || col >= _gridCols)
    return;
  emit updateSelection(row, col);
  _leftButton = false;
  redraw();
}

void GLWidget::wheelEvent(QWheelEvent* event)
{
  // The angle comes in eighths of a degree and a usual wheel notch is 15 degrees, so 120 is one
  // step and dolly gets -2.
  const int steps = event->angleDelta().y() / 8 / 15;
  _pCamera->dolly(static_cast<float>(-steps * 0.5 * 4.0));
  updateModelViewMatrix();
  redraw();
}

void GLWidget::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Home)
  {
    emit resetCamera();
    updateModelViewMatrix();
  }
  else
    QOpenGLWidget::keyPressEvent(event);
  redraw();
}
