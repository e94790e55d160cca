/*
 * Builds the square glyphs' legend dialog; its form object has no Qt parent, so the destructor
 * deletes it.
 */
#include "gui/common/agentformssquare.h"

#include "ui_agentformssquare.h"
#include "vis/common/agentimages.h"

agentFormsSquare::agentFormsSquare(QWidget* parent) : QDialog(parent, Qt::WindowFlags()), _ui(new Ui::agentFormsSquare)
{
  initAgentImages();
  _ui->setupUi(this);
}

agentFormsSquare::~agentFormsSquare()
{
  delete _ui;
}
