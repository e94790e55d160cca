#ifndef YB_GUI_MAINWINDOWSTANDINS_H
#define YB_GUI_MAINWINDOWSTANDINS_H

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// Placeholders for the windows and panels that the main window owns and that
// are not part of this build yet: each is the plain widget the window places
// or shows, with the calls the window makes. The real classes replace them.

// The OpenGL view: a top-level window of its own, of the view's resolution.
class StandInGLWindow : public QWidget
{
public:
  StandInGLWindow(int width, int height) : QWidget(nullptr)
  {
    setObjectName("GLWindow");
    resize(width, height);
  }
  void updateWindow() { update(); }
  QImage grabFrameBuffer() { return grab().toImage(); }
};

// The agent display panel of the page "Agents".
class StandInAgentsWidget : public QWidget
{
public:
  StandInAgentsWidget() : QWidget(nullptr) { setObjectName("AgentsWidget"); }
};

// The agent histogram window, shown from "Show Agent Histogram".
class StandInAgentHistogram : public QWidget
{
public:
  StandInAgentHistogram() : QWidget(nullptr) { setObjectName("AgentHistogram"); }
};

#endif
