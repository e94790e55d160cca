#ifndef YB_GUI_AGENTSWIDGET_H
#define YB_GUI_AGENTSWIDGET_H

#include "model/core/edition.h"
#include "vis/agentsvisualizationbase.h"

// Each edition's panel has a form of its own, in its wing (simulator/gui,
// legacy/gui): the legacy one has an "Agents" transparency slider, no
// fibroblast boxes and no "Colors" button, and lays out its grid in five
// columns with its own texts and defaults.
#include "ui_agentswidget.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class AgentsVisualization;
class QAbstractButton;
class QButtonGroup;
class QSettings;
struct SettingKey;

// The "Agents" page: which agents, macrophage states, sources and overlays
// the agent layer draws and how. It holds no display state of its own:
// every control is copied into the layer's settings, then updateGL() asks
// for a redraw. Its choices are kept in the settings group "AgentSettings".
// The layer is not owned and must outlive the panel. In the legacy edition
// the "Agents" slider sets the transparency of everything the layer draws,
// the "Grid" slider only redraws (it is kept as "alpha"), and the colours
// are the form's own: no colour dialog, no colour keys.
class AgentsWidget : public QWidget
{
  Q_OBJECT

public:
  // Throws std::bad_alloc for a null layer.
  explicit AgentsWidget(AgentsVisualization* agents, QWidget* parent = nullptr);

  void updateCommonAgentsSettings(AgentsVisualizationBase* agents);
  // The settings keys of the controls this edition's form alone has, placed
  // after "SquareAgents"; defined in its wing.
  static std::vector<SettingKey> ownControlKeys(const Ui_AgentsWidgetClass& ui);

signals:
  void updateGL();
  // (agent type, macrophage state, filter id, checked) after a filter change.
  void agentFilterChanged(int, int, int, bool);

public slots:
  void updateM1M2Settings();
  void agentsSettingsChanged();
  void setAgentSelection(int row, int col);
  // Writes the group; false (and, when report is set, a line on standard
  // error) when the file could not be written. The main window's save
  // passes false and reports for both.
  bool saveSettings(bool report = true) const;
  void loadSettings();
  void reStratify();
  virtual void updateAgentsSettings();

private slots:
  void mrGroupActivated(QAbstractButton* button);
  void miGroupActivated(QAbstractButton* button);
  void mciGroupActivated(QAbstractButton* button);
  void maGroupActivated(QAbstractButton* button);
  void tgamFilterChanged(bool on);
  void tcytFilterChanged(bool on);
  void tregFilterChanged(bool on);
  void on_checkboxSquareAgents_toggled(bool on);
  void on_pushButtonShowShapes_clicked();

private:
  QButtonGroup* makeGroup(QAbstractButton* enable, QAbstractButton* stat1, QAbstractButton* nfkb,
                          QAbstractButton* deact, QAbstractButton* other, void (AgentsWidget::*slot)(QAbstractButton*));
  void groupActivated(QButtonGroup* group, Mac::State state, QAbstractButton* button);
  // The five boxes of a state's row, indexed by MacFilter.
  void filterBoxes(Mac::State state, QCheckBox* boxes[]) const;

  // What this edition's form alone has, defined in its wing: connecting its
  // controls, copying them into the layer (the transparency among them),
  // and the rest of its settings group (the simulator's colours).
  void connectOwnControls();
  void updateOwnSettings(AgentsVisualizationBase* agents);
  void saveOwnSettings(QSettings& settings) const;
  void loadOwnSettings(QSettings& settings);

  Ui_AgentsWidgetClass _ui;
  AgentsVisualization* _agents;
  QButtonGroup* _maGroup;
  QButtonGroup* _mrGroup;
  QButtonGroup* _miGroup;
  QButtonGroup* _mciGroup;

#if !YB_LEGACY
public:
  void updateCheckBoxLabelColors();

  // Reads one colour key (the default colour's text when missing) into
  // color: each of the four components that parses, clamped into 0..1;
  // one that does not parse, or is not a number, keeps the default's.
  static void loadAgentColorSetting(QSettings& settings, const std::string& key, const float* defaultColor,
                                    float* color);

public slots:
  virtual void agentColorsChanged();

private slots:
  void on_pushButtonColors_clicked();
#endif
};

#endif
