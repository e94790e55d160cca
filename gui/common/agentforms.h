#ifndef YB_GUI_COMMON_AGENTFORMS_H
#define YB_GUI_COMMON_AGENTFORMS_H

#include <QDialog>

namespace Ui
{
class agentForms;
}

// The legend of the round agent glyphs: a fixed picture and name per glyph,
// no controls. The agent panel runs it modally and destroys it on return.
class agentForms : public QDialog
{
  Q_OBJECT

public:
  explicit agentForms(QWidget* parent = nullptr);
  ~agentForms() override;
  agentForms(const agentForms&) = delete;
  agentForms& operator=(const agentForms&) = delete;

private:
  Ui::agentForms* _ui;
};

#endif
