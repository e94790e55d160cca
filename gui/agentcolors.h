#ifndef YB_GUI_AGENTCOLORS_H
#define YB_GUI_AGENTCOLORS_H

#include "model/agent/mac.h"
#include "ui_agentcolors.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class AgentsVisualization;
class QPushButton;
class QWidget;

// The style-sheet text that gives a widget's text the colour's red, green
// and blue: "color: rgb(R, G, B)", each channel trunc(255 x component),
// clamped into 0..255 (a component that is not a number gives 0).
QString getWidgetTextColorString(const float* rgb);
// Sets that style sheet on the widget and repaints it.
void setWidgetTextColor(QWidget* widget, const float* rgb);
// The colour text of the settings file: red, green, blue, alpha, each
// widened to double and written as %g (C locale), single blanks between.
QString getColorQString(const float* color);

// Sets or resets the current colour of each agent kind in the agent layer's
// colour table, in place: no OK or Cancel, every change at once. Each Set
// button shows its kind's current colour, each Reset button the default.
// The layer must outlive the dialog.
class AgentColors : public QDialog
{
  Q_OBJECT

public:
  // Asks the user for a colour, starting at the given one; an invalid
  // colour means cancelled. By default the toolkit's colour dialog
  // without parent and without an alpha channel.
  using ColorChooser = std::function<QColor(const QColor& start)>;

  explicit AgentColors(AgentsVisualization* agents, QWidget* parent = nullptr);

  void setColorChooser(ColorChooser chooser);

  void setAllTextColor();
  void setAllTextColorDefault();

  void setMacMrButtonTextColor();
  void setMacMaButtonTextColor();
  void setMacMiButtonTextColor();
  void setMacMciButtonTextColor();
  void setTgamButtonTextColor();
  void setTcytButtonTextColor();
  void setTregButtonTextColor();
  void setDCellUnstimulatedButtonTextColor();
  void setDCellStimulatedButtonTextColor();
  void setExtMtbButtonTextColor();
  void setDeliveryButtonTextColor();
  void setFibroblastButtonTextColor();
  void setMyofibroblastButtonTextColor();

  void setMacMrButtonTextColorDefault();
  void setMacMaButtonTextColorDefault();
  void setMacMiButtonTextColorDefault();
  void setMacMciButtonTextColorDefault();
  void setTgamButtonTextColorDefault();
  void setTcytButtonTextColorDefault();
  void setTregButtonTextColorDefault();
  void setDCellUnstimulatedButtonTextColorDefault();
  void setDCellStimulatedButtonTextColorDefault();
  void setExtMtbButtonTextColorDefault();
  void setDeliveryButtonTextColorDefault();
  void setFibroblastButtonTextColorDefault();
  void setMyofibroblastButtonTextColorDefault();

signals:
  // Once after every change of the table made through the dialog.
  void colorsChanged();

private slots:
  void on_pushButtonAllReset_clicked();
  void on_pushButtonTgamSet_clicked();
  void on_pushButtonTgamReset_clicked();
  void on_pushButtonTcytSet_clicked();
  void on_pushButtonTcytReset_clicked();
  void on_pushButtonTregSet_clicked();
  void on_pushButtonTregReset_clicked();
  void on_pushButtonMrSet_clicked();
  void on_pushButtonMrReset_clicked();
  void on_pushButtonMaSet_clicked();
  void on_pushButtonMaReset_clicked();
  void on_pushButtonMiSet_clicked();
  void on_pushButtonMiReset_clicked();
  void on_pushButtonMciSet_clicked();
  void on_pushButtonMciReset_clicked();
  void on_pushButtonFibroblastSet_clicked();
  void on_pushButtonFibroblastReset_clicked();
  void on_pushButtonMyofibroblastSet_clicked();
  void on_pushButtonMyofibroblastReset_clicked();
  void on_pushButtonExtMtbSet_clicked();
  void on_pushButtonExtMtbReset_clicked();
  void on_pushButtonDeliverySet_clicked();
  void on_pushButtonDeliveryReset_clicked();
  void on_pushButtonDCUnstimulatedSet_clicked();
  void on_pushButtonDCUnstimulatedReset_clicked();
  void on_pushButtonDCStimulatedSet_clicked();
  void on_pushButtonDCStimulatedReset_clicked();

private:
  void macSetButtonClicked(Mac::State state, QPushButton* button);
  // Set: asks for a colour from the current one; a choice is stored with
  // the layer's transparency as alpha and recolours the Set button.
  void setColor(float* current, QPushButton* setButton);
  // Reset: the default's red, green and blue with the layer's transparency.
  void resetColor(float* current, const float* defaults, QPushButton* setButton);

  Ui_AgentColorsClass _ui;
  AgentsVisualization* _agents;
  ColorChooser _chooser;
};

#endif
