#ifndef YB_GUI_COMMON_AGENTFORMSSQUARE_H
#define YB_GUI_COMMON_AGENTFORMSSQUARE_H

#include <QDialog>

namespace Ui
{
class agentFormsSquare;
}

// The legend of the square agent glyphs: a fixed picture and name per glyph,
// no controls. The agent panel runs it modally and destroys it on return.
class agentFormsSquare : public QDialog
{
  Q_OBJECT

public:
  explicit agentFormsSquare(QWidget* parent = nullptr);
  ~agentFormsSquare() override;
  agentFormsSquare(const agentFormsSquare&) = delete;
  agentFormsSquare& operator=(const agentFormsSquare&) = delete;

private:
  Ui::agentFormsSquare* _ui;
};

#endif
