/*
 * Masks all four colour channels while drawing the square and restores them afterwards, or later
 * layers would draw nothing visible.
 */
#include "vis/common/invisiblequadvisualisation.h"

#include <GL/gl.h>

void InvisibleQuadVisualisation::visualize(bool, const DisplayCopy*, const ColorMap*, int) const
{
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 0);
  glVertex3f(99, 0, 0);
  glVertex3f(99, 99, 0);
  glVertex3f(0, 99, 0);
  glEnd();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}
