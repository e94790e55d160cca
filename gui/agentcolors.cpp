/*
 * Lets the user recolour agent kinds by writing straight into the colour table of the agent layer.
 * A click on a Set or Reset button passes a pointer to one table entry to setColor or resetColor,
 * which stores red, green and blue with the layer's alpha, recolours the Set button and then emits
 * colorsChanged. Resetting everything goes over the whole table first, then recolours the Set
 * buttons and emits once. The table is the single state behind this: the dialog keeps no copy, so
 * button colours are right only as long as they are refreshed after a change.
 */
#include "gui/agentcolors.h"

#include "vis/agentsvisualization.h"

#include <QColorDialog>
#include <QPushButton>
#include <QWidget>

#include <cmath>

namespace
{
// One colour channel, 0..255; out-of-range components are clamped and a
// component that is not a number gives 0, so the text and the start
// colour stay valid whatever the table holds.
int channel(float component)
{
  // Tested first because comparisons with NaN are false: it would slip past both clamps below and
  // reach the cast to int, which is undefined for NaN.
  if (std::isnan(component))
    return 0;
  // The scaled value is truncated, not rounded: 0.5 gives 127.5 and so 127, while 255 needs a
  // component of 1 or practically 1.
  const float scaled = component * 255.0f;
  if (scaled <= 0.0f)
    return 0;
  // Clamping before the cast also keeps huge values and infinity away from it, as a float outside
  // the range of int has no defined conversion.
  if (scaled >= 255.0f)
    return 255;
  return static_cast<int>(scaled);
}
}  // namespace

// Reads exactly three floats, so a four-component table entry can be passed as it is and its alpha
// is ignored. For example, {1, 0.5, 0} gives "color: rgb(255, 127, 0)".
QString getWidgetTextColorString(const float* rgb)
{
  return QString::asprintf("color: rgb(%d, %d, %d)", channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

void setWidgetTextColor(QWidget* widget, const float* rgb)
{
  // setStyleSheet replaces the widget's whole style sheet, so any other style set on the widget
  // itself is lost with each call.
  widget->setStyleSheet(getWidgetTextColorString(rgb));
  widget->update();
}

// The layer pointer is kept but not owned, and it must not be null, since the constructor already
// reads colours through it. The default chooser is a lambda around the toolkit's dialog, which
// setColorChooser can replace.
AgentColors::AgentColors(AgentsVisualization* agents, QWidget* parent)
  : QDialog(parent, Qt::WindowFlags()),
    _agents(agents),
    _chooser([](const QColor& start) { return QColorDialog::getColor(start); })
{
  // Must come first: it creates the buttons that the next two calls colour. It also connects the
  // on_<button>_clicked slots by object name, so renaming a button in the form without renaming
  // its slot breaks the link with no compile error.
  _ui.setupUi(this);
  setAllTextColor();
  // The Reset buttons are coloured here and left alone by the click handlers, because nothing in
  // the dialog changes the default colours.
  setAllTextColorDefault();
}

// The new chooser applies from the next Set click on. It must hold a callable, as setColor calls
// it untested and an empty std::function throws std::bad_function_call.
void AgentColors::setColorChooser(ColorChooser chooser)
{
  _chooser = std::move(chooser);
}

// current points into the layer's table and is both the start colour and the target. setButton has
// to be the Set button of the same entry, since nothing here checks that the two belong together.
void AgentColors::setColor(float* current, QPushButton* setButton)
{
  // Opaque on purpose of the start colour alone: the entry's own alpha is not offered to the
  // chooser.
  const QColor start(channel(current[0]), channel(current[1]), channel(current[2]), 255);
  const QColor chosen = _chooser(start);
  // A cancelled choice leaves before the table or the button is touched, and no signal is sent.
  if (!chosen.isValid())
    return;
  // redF and its siblings give components in 0..1, the scale that channel() expects back. The
  // alpha of the chosen colour is dropped here.
  const float rgb[3] = {static_cast<float>(chosen.redF()), static_cast<float>(chosen.greenF()),
                        static_cast<float>(chosen.blueF())};
  copyAgentColorRGB(current, rgb, _agents->_alpha);
  // Reads the entry after the copy, so the button shows what was really stored.
  setWidgetTextColor(setButton, current);
  // Emitted last, so a directly connected slot that reads the table finds the new colour in it.
  emit colorsChanged();
}

// Works like setColor without the question to the user. It emits even if the entry already had its
// default colour. setButton is the Set button, not the Reset button that was clicked, because the
// Set button is the one that shows the current colour.
void AgentColors::resetColor(float* current, const float* defaults, QPushButton* setButton)
{
  copyAgentColorRGB(current, defaults, _agents->_alpha);
  setWidgetTextColor(setButton, current);
  emit colorsChanged();
}

void AgentColors::macSetButtonClicked(Mac::State state, QPushButton* button)
{
  // The state picks a row of the colour table, which is passed on as a pointer to its first
  // component, so setColor edits the row in place.
  setColor(_agents->_macColor[state], button);
}

// Refreshes the Set buttons from the table without changing it or emitting anything. Code that
// changes table entries without going through setColor or resetColor has to call this, or the
// buttons keep the old colours.
void AgentColors::setAllTextColor()
{
  setMacMrButtonTextColor();
  setMacMaButtonTextColor();
  setMacMiButtonTextColor();
  setMacMciButtonTextColor();
  setTgamButtonTextColor();
  setTcytButtonTextColor();
  setTregButtonTextColor();
  setDCellUnstimulatedButtonTextColor();
  setDCellStimulatedButtonTextColor();
  setExtMtbButtonTextColor();
  setDeliveryButtonTextColor();
  setFibroblastButtonTextColor();
  setMyofibroblastButtonTextColor();
}

// The same for the Reset buttons, read from the default colours. A new agent kind needs a setter
// in both lists.
void AgentColors::setAllTextColorDefault()
{
  setMacMrButtonTextColorDefault();
  setMacMaButtonTextColorDefault();
  setMacMiButtonTextColorDefault();
  setMacMciButtonTextColorDefault();
  setTgamButtonTextColorDefault();
  setTcytButtonTextColorDefault();
  setTregButtonTextColorDefault();
  setDCellUnstimulatedButtonTextColorDefault();
  setDCellStimulatedButtonTextColorDefault();
  setExtMtbButtonTextColorDefault();
  setDeliveryButtonTextColorDefault();
  setFibroblastButtonTextColorDefault();
  setMyofibroblastButtonTextColorDefault();
}

// clang-format off
void AgentColors::setMacMrButtonTextColor() { setWidgetTextColor(_ui.pushButtonMrSet, _agents->_macColor[Mac::MAC_RESTING]); }
void AgentColors::setMacMaButtonTextColor() { setWidgetTextColor(_ui.pushButtonMaSet, _agents->_macColor[Mac::MAC_ACTIVE]); }
void AgentColors::setMacMiButtonTextColor() { setWidgetTextColor(_ui.pushButtonMiSet, _agents->_macColor[Mac::MAC_INFECTED]); }
void AgentColors::setMacMciButtonTextColor() { setWidgetTextColor(_ui.pushButtonMciSet, _agents->_macColor[Mac::MAC_CINFECTED]); }
void AgentColors::setTgamButtonTextColor() { setWidgetTextColor(_ui.pushButtonTgamSet, _agents->_tgamColor); }
void AgentColors::setTcytButtonTextColor() { setWidgetTextColor(_ui.pushButtonTcytSet, _agents->_tcytColor); }
void AgentColors::setTregButtonTextColor() { setWidgetTextColor(_ui.pushButtonTregSet, _agents->_tregColor); }
// The two dendritic cell entries share one array: index 0 is unstimulated and 1 stimulated. The
// default colours and the click handlers below use the same indices.
void AgentColors::setDCellUnstimulatedButtonTextColor() { setWidgetTextColor(_ui.pushButtonDCUnstimulatedSet, _agents->_dcColor[0]); }
void AgentColors::setDCellStimulatedButtonTextColor() { setWidgetTextColor(_ui.pushButtonDCStimulatedSet, _agents->_dcColor[1]); }
void AgentColors::setExtMtbButtonTextColor() { setWidgetTextColor(_ui.pushButtonExtMtbSet, _agents->_extMtbColor); }
void AgentColors::setDeliveryButtonTextColor() { setWidgetTextColor(_ui.pushButtonDeliverySet, _agents->_deliveryColor); }
// Index 0 is the fibroblast and 1 the myofibroblast, here and in the defaults and handlers below.
void AgentColors::setFibroblastButtonTextColor() { setWidgetTextColor(_ui.pushButtonFibroblastSet, _agents->_fibroblastColor[0]); }
void AgentColors::setMyofibroblastButtonTextColor() { setWidgetTextColor(_ui.pushButtonMyofibroblastSet, _agents->_fibroblastColor[1]); }

// From here on the setters pair a Reset button with a default colour; mixing in a Set button would
// make it show the wrong colour.
void AgentColors::setMacMrButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonMrReset, _agents->_macColorDefault[Mac::MAC_RESTING]); }
void AgentColors::setMacMaButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonMaReset, _agents->_macColorDefault[Mac::MAC_ACTIVE]); }
void AgentColors::setMacMiButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonMiReset, _agents->_macColorDefault[Mac::MAC_INFECTED]); }
void AgentColors::setMacMciButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonMciReset, _agents->_macColorDefault[Mac::MAC_CINFECTED]); }
void AgentColors::setTgamButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonTgamReset, _agents->_tgamColorDefault); }
void AgentColors::setTcytButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonTcytReset, _agents->_tcytColorDefault); }
void AgentColors::setTregButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonTregReset, _agents->_tregColorDefault); }
void AgentColors::setDCellUnstimulatedButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonDCUnstimulatedReset, _agents->_dcColorDefault[0]); }
void AgentColors::setDCellStimulatedButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonDCStimulatedReset, _agents->_dcColorDefault[1]); }
void AgentColors::setExtMtbButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonExtMtbReset, _agents->_extMtbColorDefault); }
void AgentColors::setDeliveryButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonDeliveryReset, _agents->_deliveryColorDefault); }
void AgentColors::setFibroblastButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonFibroblastReset, _agents->_fibroblastColorDefault[0]); }
void AgentColors::setMyofibroblastButtonTextColorDefault() { setWidgetTextColor(_ui.pushButtonMyofibroblastReset, _agents->_fibroblastColorDefault[1]); }

// The click handlers only choose the table entry, its default and the button. Their names are what
// setupUi connects by, so they have no explicit connect.
void AgentColors::on_pushButtonTgamSet_clicked() { setColor(_agents->_tgamColor, _ui.pushButtonTgamSet); }
void AgentColors::on_pushButtonTgamReset_clicked() { resetColor(_agents->_tgamColor, _agents->_tgamColorDefault, _ui.pushButtonTgamSet); }
void AgentColors::on_pushButtonTcytSet_clicked() { setColor(_agents->_tcytColor, _ui.pushButtonTcytSet); }
void AgentColors::on_pushButtonTcytReset_clicked() { resetColor(_agents->_tcytColor, _agents->_tcytColorDefault, _ui.pushButtonTcytSet); }
void AgentColors::on_pushButtonTregSet_clicked() { setColor(_agents->_tregColor, _ui.pushButtonTregSet); }
void AgentColors::on_pushButtonTregReset_clicked() { resetColor(_agents->_tregColor, _agents->_tregColorDefault, _ui.pushButtonTregSet); }
void AgentColors::on_pushButtonMrSet_clicked() { macSetButtonClicked(Mac::MAC_RESTING, _ui.pushButtonMrSet); }
void AgentColors::on_pushButtonMrReset_clicked() { resetColor(_agents->_macColor[Mac::MAC_RESTING], _agents->_macColorDefault[Mac::MAC_RESTING], _ui.pushButtonMrSet); }
void AgentColors::on_pushButtonMaSet_clicked() { macSetButtonClicked(Mac::MAC_ACTIVE, _ui.pushButtonMaSet); }
void AgentColors::on_pushButtonMaReset_clicked() { resetColor(_agents->_macColor[Mac::MAC_ACTIVE], _agents->_macColorDefault[Mac::MAC_ACTIVE], _ui.pushButtonMaSet); }
void AgentColors::on_pushButtonMiSet_clicked() { macSetButtonClicked(Mac::MAC_INFECTED, _ui.pushButtonMiSet); }
void AgentColors::on_pushButtonMiReset_clicked() { resetColor(_agents->_macColor[Mac::MAC_INFECTED], _agents->_macColorDefault[Mac::MAC_INFECTED], _ui.pushButtonMiSet); }
void AgentColors::on_pushButtonMciSet_clicked() { macSetButtonClicked(Mac::MAC_CINFECTED, _ui.pushButtonMciSet); }
void AgentColors::on_pushButtonMciReset_clicked() { resetColor(_agents->_macColor[Mac::MAC_CINFECTED], _agents->_macColorDefault[Mac::MAC_CINFECTED], _ui.pushButtonMciSet); }
void AgentColors::on_pushButtonFibroblastSet_clicked() { setColor(_agents->_fibroblastColor[0], _ui.pushButtonFibroblastSet); }
void AgentColors::on_pushButtonFibroblastReset_clicked() { resetColor(_agents->_fibroblastColor[0], _agents->_fibroblastColorDefault[0], _ui.pushButtonFibroblastSet); }
void AgentColors::on_pushButtonMyofibroblastSet_clicked() { setColor(_agents->_fibroblastColor[1], _ui.pushButtonMyofibroblastSet); }
void AgentColors::on_pushButtonMyofibroblastReset_clicked() { resetColor(_agents->_fibroblastColor[1], _agents->_fibroblastColorDefault[1], _ui.pushButtonMyofibroblastSet); }
void AgentColors::on_pushButtonExtMtbSet_clicked() { setColor(_agents->_extMtbColor, _ui.pushButtonExtMtbSet); }
void AgentColors::on_pushButtonExtMtbReset_clicked() { resetColor(_agents->_extMtbColor, _agents->_extMtbColorDefault, _ui.pushButtonExtMtbSet); }
void AgentColors::on_pushButtonDeliverySet_clicked() { setColor(_agents->_deliveryColor, _ui.pushButtonDeliverySet); }
void AgentColors::on_pushButtonDeliveryReset_clicked() { resetColor(_agents->_deliveryColor, _agents->_deliveryColorDefault, _ui.pushButtonDeliverySet); }
void AgentColors::on_pushButtonDCUnstimulatedSet_clicked() { setColor(_agents->_dcColor[0], _ui.pushButtonDCUnstimulatedSet); }
void AgentColors::on_pushButtonDCUnstimulatedReset_clicked() { resetColor(_agents->_dcColor[0], _agents->_dcColorDefault[0], _ui.pushButtonDCUnstimulatedSet); }
void AgentColors::on_pushButtonDCStimulatedSet_clicked() { setColor(_agents->_dcColor[1], _ui.pushButtonDCStimulatedSet); }
void AgentColors::on_pushButtonDCStimulatedReset_clicked() { resetColor(_agents->_dcColor[1], _agents->_dcColorDefault[1], _ui.pushButtonDCStimulatedSet); }
// clang-format on

void AgentColors::on_pushButtonAllReset_clicked()
{
  // The table's 19 entries, the states without a button (M0 to Dead, the
  // dead fibroblast) included.
  for (int i = 0; i < AgentsVisualizationBase::NR_CURRENT_COLORS; ++i)
    copyAgentColorRGB(_agents->currentColor(i), _agents->defaultColor(i), _agents->_alpha);
  // Done once after the loop, when the table is complete, and followed by a single signal, so
  // listeners react once and not once per entry.
  setAllTextColor();
  emit colorsChanged();
}
