/*
 * Carries the state of the agent display controls over to the agent layer and tells others about
 * it. Nearly any change of a control ends in updateAgentsSettings, which copies the controls as a
 * whole, not just the changed one, and then emits updateGL. Changes of the macrophage and T cell
 * boxes are also sent out one by one as agentFilterChanged, so that a receiver can keep a filter
 * of its own. The controls are the source and the layer the target: values written to the layer
 * elsewhere are overwritten by the next change here.
 */
#include "gui/agentswidget.h"

#include "gui/common/agentforms.h"
#include "gui/common/agentformssquare.h"
#include "model/core/agenttype.h"
#include "vis/agentsvisualization.h"

#include <QButtonGroup>

#include <new>

AgentsWidget::AgentsWidget(AgentsVisualization* agents, QWidget* parent)
  : QWidget(parent),
    _agents(agents),
    _maGroup(nullptr),
    _mrGroup(nullptr),
    _miGroup(nullptr),
    _mciGroup(nullptr)
{
  // Checked before anything else, because the constructor ends by writing through this pointer.
  // The layer is used but not owned.
  if (_agents == nullptr)
    throw std::bad_alloc();
  _ui.setupUi(this);

  // The casts give the list one element type, since radio buttons and check boxes are mixed in it.
  // The connects follow setupUi, so loading the form's start values does not trigger updates
  // through them.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(_ui.radioButtonNormal),
                             static_cast<QAbstractButton*>(_ui.radioButtonIntExtDelivery),
                             static_cast<QAbstractButton*>(_ui.radioButtonIntExtMtb),
                             static_cast<QAbstractButton*>(_ui.checkBoxDrawAgentCaseation),
                             static_cast<QAbstractButton*>(_ui.checkBoxDrawAgentSources),
                             static_cast<QAbstractButton*>(_ui.checkBoxDrawAgentExtMtb),
                             static_cast<QAbstractButton*>(_ui.checkBoxDrawAgentDelivery),
                             static_cast<QAbstractButton*>(_ui.checkBoxAgentDrawGrid)})
    connect(b, &QAbstractButton::toggled, this, &AgentsWidget::agentsSettingsChanged);
  connect(_ui.horizontalSliderAgentsCasThreshold, &QSlider::valueChanged, this, &AgentsWidget::agentsSettingsChanged);
  connect(_ui.horizontalSliderAgentsGridAlpha, &QSlider::valueChanged, this, &AgentsWidget::agentsSettingsChanged);
  connect(_ui.doubleSpinBoxAgentsGridHeight, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &AgentsWidget::agentsSettingsChanged);
  for (QCheckBox* b : {_ui.checkBoxDrawAgentSourcesMac, _ui.checkBoxDrawAgentSourcesTgam,
                       _ui.checkBoxDrawAgentSourcesTcyt, _ui.checkBoxDrawAgentSourcesTreg})
    connect(b, &QAbstractButton::toggled, this, &AgentsWidget::agentsSettingsChanged);
  // activated fires when the user picks an entry, even the current one, but not when the index is
  // set by program; such code has to call updateM1M2Settings itself.
  connect(_ui.comboBoxM1M2, QOverload<int>::of(&QComboBox::activated), this, &AgentsWidget::updateM1M2Settings);
  connect(_ui.doubleSpinBoxM1M2Threshold, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
          &AgentsWidget::agentsSettingsChanged);
  for (QCheckBox* b : {_ui.checkBoxDrawM0, _ui.checkBoxM0, _ui.checkBoxM1, _ui.checkBoxM2, _ui.checkBoxM1M2})
    connect(b, &QAbstractButton::toggled, this, &AgentsWidget::agentsSettingsChanged);

  // The macrophage boxes are connected through their groups and not by toggled, as the filter
  // signal needs to know the state and the filter index of the clicked box.
  _maGroup = makeGroup(_ui.checkBoxDrawAgentMa, _ui.checkBoxMaStat1, _ui.checkBoxMaNFkB, _ui.checkBoxMaDeact,
                       _ui.checkBoxMaOther, &AgentsWidget::maGroupActivated);
  _mrGroup = makeGroup(_ui.checkBoxDrawAgentMr, _ui.checkBoxMrStat1, _ui.checkBoxMrNFkB, _ui.checkBoxMrDeact,
                       _ui.checkBoxMrOther, &AgentsWidget::mrGroupActivated);
  _miGroup = makeGroup(_ui.checkBoxDrawAgentMi, _ui.checkBoxMiStat1, _ui.checkBoxMiNFkB, _ui.checkBoxMiDeact,
                       _ui.checkBoxMiOther, &AgentsWidget::miGroupActivated);
  _mciGroup = makeGroup(_ui.checkBoxDrawAgentMci, _ui.checkBoxMciStat1, _ui.checkBoxMciNFkB, _ui.checkBoxMciDeact,
                        _ui.checkBoxMciOther, &AgentsWidget::mciGroupActivated);

  // The T cell boxes have two connections each: this one updates the layer, the ones below
  // announce the filter change.
  for (QCheckBox* b : {_ui.checkBoxDrawAgentTgam, _ui.checkBoxDrawAgentTcyt, _ui.checkBoxDrawAgentTreg})
    connect(b, &QAbstractButton::toggled, this, &AgentsWidget::agentsSettingsChanged);
  connect(_ui.checkBoxDrawAgentTgam, &QAbstractButton::toggled, this, &AgentsWidget::tgamFilterChanged);
  connect(_ui.checkBoxDrawAgentTcyt, &QAbstractButton::toggled, this, &AgentsWidget::tcytFilterChanged);
  connect(_ui.checkBoxDrawAgentTreg, &QAbstractButton::toggled, this, &AgentsWidget::tregFilterChanged);
  connectOwnControls();

  // Brings the layer in line with the form's start values, so the two agree before the user
  // touches anything.
  updateAgentsSettings();
}

// Builds the group for one macrophage state. The button ids are the FILTER_ indices, which
// groupActivated later reads back as the filter index, so an id must match the meaning of its box.
QButtonGroup* AgentsWidget::makeGroup(QAbstractButton* enable, QAbstractButton* stat1, QAbstractButton* nfkb,
                                      QAbstractButton* deact, QAbstractButton* other,
                                      void (AgentsWidget::*slot)(QAbstractButton*))
{
  auto* group = new QButtonGroup(this);
  // Groups are exclusive by default, which would allow just one checked box; the filters are
  // independent of each other.
  group->setExclusive(false);
  group->addButton(enable, FILTER_ENBL);
  group->addButton(stat1, FILTER_STAT1);
  group->addButton(nfkb, FILTER_NFKB);
  group->addButton(deact, FILTER_DEACT);
  group->addButton(other, FILTER_OTHER);
  // Both group signals come from clicks, not from setChecked. A box changed by program therefore
  // reaches the layer with the next update, but sends no filter change.
  connect(group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this, slot);
  connect(group, &QButtonGroup::idClicked, this, &AgentsWidget::agentsSettingsChanged);
  return group;
}

// Fills boxes, which must have room for FILTER_COUNT pointers, in the order of the filter indices.
void AgentsWidget::filterBoxes(Mac::State state, QCheckBox* boxes[]) const
{
  const Ui_AgentsWidgetClass& u = _ui;
  // The state is used directly as row number, so the rows must follow the numbering of Mac::State,
  // and a state beyond these four rows must not be passed.
  QCheckBox* const rows[4][FILTER_COUNT] = {
      {u.checkBoxDrawAgentMr, u.checkBoxMrStat1, u.checkBoxMrNFkB, u.checkBoxMrDeact, u.checkBoxMrOther},
      {u.checkBoxDrawAgentMi, u.checkBoxMiStat1, u.checkBoxMiNFkB, u.checkBoxMiDeact, u.checkBoxMiOther},
      {u.checkBoxDrawAgentMci, u.checkBoxMciStat1, u.checkBoxMciNFkB, u.checkBoxMciDeact, u.checkBoxMciOther},
      {u.checkBoxDrawAgentMa, u.checkBoxMaStat1, u.checkBoxMaNFkB, u.checkBoxMaDeact, u.checkBoxMaOther},
  };
  for (int f = 0; f < FILTER_COUNT; ++f)
    boxes[f] = rows[state][f];
}

// Takes the layer as a parameter and uses only its base type, so it can fill a layer other than
// _agents. It emits nothing; that is left to the caller.
void AgentsWidget::updateCommonAgentsSettings(AgentsVisualizationBase* agents)
{
  // Only the states that have boxes are written; the filter rows of other macrophage states keep
  // their values.
  for (Mac::State s : {Mac::MAC_RESTING, Mac::MAC_INFECTED, Mac::MAC_CINFECTED, Mac::MAC_ACTIVE})
  {
    QCheckBox* boxes[FILTER_COUNT];
    filterBoxes(s, boxes);
    for (int f = 0; f < FILTER_COUNT; ++f)
      agents->_macFilter[s][f] = boxes[f]->isChecked();
  }
  agents->_drawTgam = _ui.checkBoxDrawAgentTgam->isChecked();
  agents->_drawTcyt = _ui.checkBoxDrawAgentTcyt->isChecked();
  agents->_drawTreg = _ui.checkBoxDrawAgentTreg->isChecked();
  updateOwnSettings(agents);
  agents->_drawExtMtb = _ui.checkBoxDrawAgentExtMtb->isChecked();
  agents->_m1m2VisMethod = _ui.comboBoxM1M2->currentIndex();
  agents->_m1m2Threshold = _ui.doubleSpinBoxM1M2Threshold->value();
  agents->_drawM0Vis = _ui.checkBoxDrawM0->isChecked();
  agents->_drawM0State = _ui.checkBoxM0->isChecked();
  agents->_drawM1State = _ui.checkBoxM1->isChecked();
  agents->_drawM2State = _ui.checkBoxM2->isChecked();
  agents->_drawM1M2State = _ui.checkBoxM1M2->isChecked();
}

// The common part goes first, then the settings written to _agents alone. updateGL comes last, so
// a redraw started by it sees the complete set.
void AgentsWidget::updateAgentsSettings()
{
  updateCommonAgentsSettings(_agents);
  // If none of the three radio buttons is checked, the display option keeps its previous value.
  if (_ui.radioButtonNormal->isChecked())
    _agents->_mainDisplayOption = AMDO_NORMAL;
  else if (_ui.radioButtonIntExtDelivery->isChecked())
    _agents->_mainDisplayOption = AMDO_INT_EXT_DELIVERY;
  else if (_ui.radioButtonIntExtMtb->isChecked())
    _agents->_mainDisplayOption = AMDO_INT_EXT_MTB;
  // The slider position becomes a fraction of its maximum: 25 of 100 gives 0.25. The casts are
  // needed, as integer division would give 0 for positions below the maximum.
  _agents->_caseationThreshold = static_cast<float>(_ui.horizontalSliderAgentsCasThreshold->value()) /
                                 static_cast<float>(_ui.horizontalSliderAgentsCasThreshold->maximum());
  _agents->_drawGrid = _ui.checkBoxAgentDrawGrid->isChecked();
  _agents->_drawCaseation = _ui.checkBoxDrawAgentCaseation->isChecked();
  _agents->_drawSources = _ui.checkBoxDrawAgentSources->isChecked();
  _agents->_drawDelivery = _ui.checkBoxDrawAgentDelivery->isChecked();
  _agents->_gridHeight = static_cast<float>(_ui.doubleSpinBoxAgentsGridHeight->value());
  _agents->_drawMacSources = _ui.checkBoxDrawAgentSourcesMac->isChecked();
  _agents->_drawTgamSources = _ui.checkBoxDrawAgentSourcesTgam->isChecked();
  _agents->_drawTcytSources = _ui.checkBoxDrawAgentSourcesTcyt->isChecked();
  _agents->_drawTregSources = _ui.checkBoxDrawAgentSourcesTreg->isChecked();
  emit updateGL();
}

void AgentsWidget::agentsSettingsChanged()
{
  updateAgentsSettings();
}

void AgentsWidget::updateM1M2Settings()
{
  const int method = _ui.comboBoxM1M2->currentIndex();
  // A method other than 0 switches off T cells and external bacteria. Each box that really changes
  // fires toggled, so the layer and, for T cells, the filter receivers follow by themselves. Going
  // back to method 0 does not check the boxes again.
  if (method != 0)
    for (QCheckBox* b :
         {_ui.checkBoxDrawAgentTcyt, _ui.checkBoxDrawAgentTgam, _ui.checkBoxDrawAgentTreg, _ui.checkBoxDrawAgentExtMtb})
      b->setChecked(false);
  // The threshold can be edited for method 1 alone; its value is still copied to the layer for the
  // others.
  _ui.doubleSpinBoxM1M2Threshold->setEnabled(method == 1);
  // Needed in spite of the signals above: with method 0, or with the boxes already off, none of
  // them fires and the new method would not reach the layer.
  updateAgentsSettings();
}

// Passed straight to the layer; unlike the settings, this sends no updateGL.
void AgentsWidget::setAgentSelection(int row, int col)
{
  _agents->toggleSelection(row, col);
}

void AgentsWidget::reStratify()
{
  _agents->reStratify();
}

// Turns a click into the filter signal. A click on the NFkB box of the infected state sends 0 for
// macrophages, Mac::MAC_INFECTED, FILTER_NFKB and the box's new state, the argument order of
// AgentHistogram::setAgentFilter.
void AgentsWidget::groupActivated(QButtonGroup* group, Mac::State state, QAbstractButton* button)
{
  emit agentFilterChanged(0, state, group->id(button), button->isChecked());
}

// The four slots differ only in group and state, which must be the pair that filterBoxes uses, or
// layer and filter receivers would disagree.
void AgentsWidget::mrGroupActivated(QAbstractButton* button)
{
  groupActivated(_mrGroup, Mac::MAC_RESTING, button);
}

void AgentsWidget::miGroupActivated(QAbstractButton* button)
{
  groupActivated(_miGroup, Mac::MAC_INFECTED, button);
}

void AgentsWidget::mciGroupActivated(QAbstractButton* button)
{
  groupActivated(_mciGroup, Mac::MAC_CINFECTED, button);
}

void AgentsWidget::maGroupActivated(QAbstractButton* button)
{
  groupActivated(_maGroup, Mac::MAC_ACTIVE, button);
}

// T cells have no state filters, so both indices are 0. The second one matters:
// AgentHistogram::setAgentFilter turns a T cell flag on only if it is 0.
void AgentsWidget::tgamFilterChanged(bool on)
{
  emit agentFilterChanged(static_cast<int>(AgentType::Tgam), 0, 0, on);
}

void AgentsWidget::tcytFilterChanged(bool on)
{
  emit agentFilterChanged(static_cast<int>(AgentType::Tcyt), 0, 0, on);
}

void AgentsWidget::tregFilterChanged(bool on)
{
  emit agentFilterChanged(static_cast<int>(AgentType::Treg), 0, 0, on);
}

// Connected by name in setupUi. The flag is stored here directly, because updateAgentsSettings
// does not copy it.
void AgentsWidget::on_checkboxSquareAgents_toggled(bool on)
{
  _agents->_squareAgents = on;
  emit updateGL();
}

void AgentsWidget::on_pushButtonShowShapes_clicked()
{
  // The legend follows the current shape setting. It is a local object: exec returns once it is
  // closed, and it is then destroyed.
  if (_agents->_squareAgents)
  {
    agentFormsSquare legend;
    legend.setWindowModality(Qt::WindowModal);
    legend.exec();
  }
  else
  {
    agentForms legend;
    legend.setWindowModality(Qt::WindowModal);
    legend.exec();
  }
}
