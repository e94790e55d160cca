#ifndef YB_VIS_COMMON_GLWIDGET_H
#define YB_VIS_COMMON_GLWIDGET_H

#include "vis/common/mathvector.h"

#include <QOpenGLWidget>
#include <QString>
#include <QStringList>
#include <QVector>

class Camera;
class QOpenGLFramebufferObject;

// The OpenGL surface of the grid view: projection and camera, mouse and
// wheel steering, picking, the measure line's end points and selection
// clicks. It draws nothing itself: each paint clears the frame and emits
// visualize() and then printText(), whose receivers draw the layers and
// queue texts with renderText(); the texts are painted last.
//
// Depth reads on the multisampled frame fail on this platform, so after
// each paint the depth is copied to a single-sample buffer that picking
// reads.
class GLWidget : public QOpenGLWidget
{
  Q_OBJECT

public:
  explicit GLWidget(QWidget* parent = nullptr);
  ~GLWidget() override;

  // The model point under window pixel (x, y) (y from the top).
  math::vector<3, float> mapWindowCoordinatesToModelCoordinates(int x, int y);
  void updateViewport(int w, int h);
  void updateModelViewMatrix();
  void updateProjectionMatrix();

  // Queue a text for this frame, at a window position (from the top left)
  // or at a point projected with the current model-view matrix and the
  // stored projection. Only valid while printText() is being answered.
  void renderText(int x, int y, const QString& text);
  void renderText(double x, double y, double z, const QString& text);
  // The texts of the last frame, in the order they were queued.
  QStringList frameTexts() const;
  // The colour of the texts queued after it.
  void setTextColor(const QColor& color) { _textColor = color; }

  Camera* _pCamera;
  bool _measuring;
  math::vector<3, float> _measureStart;
  math::vector<3, float> _measureEnd;
  int _gridRows;
  int _gridCols;
  bool _leftButton;
  double _modelViewMatrix[16];
  double _projectionMatrix[16];
  int _viewport[4];
  int _lastY;
  int _lastX;
  bool _updatePending;

signals:
  void updateSelection(int row, int col);
  void visualize();
  void printText();
  void resetCamera();

public slots:
  void setupProjection();
  void updateWindow();
  void resetView();
  void updateView();

protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct Text
  {
    int x;
    int y;
    QColor color;
    QString text;
  };

  // Paint at once (the toolkit's immediate redraw).
  void redraw();
  math::vector<3, float> clampToGrid(const math::vector<3, float>& p) const;
  void copyDepth();
  float readDepth(int x, int y);
  void paintTexts();

  QOpenGLFramebufferObject* _pDepthCopy;
  QVector<Text> _texts;
  QColor _textColor;
  int _paintedWidth;
  int _paintedHeight;
};

#endif
