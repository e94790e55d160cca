/*
 * Builds the round glyphs' legend dialog, calling initAgentImages() before setupUi() creates the
 * form's widgets.
 */
#include "gui/common/agentforms.h"

#include "ui_agentforms.h"
#include "vis/common/agentimages.h"

agentForms::agentForms(QWidget* parent) : QDialog(parent, Qt::WindowFlags()), _ui(new Ui::agentForms)
{
  initAgentImages();
  _ui->setupUi(this);
}

agentForms::~agentForms()
{
  delete _ui;
}
