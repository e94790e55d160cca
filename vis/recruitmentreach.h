#ifndef YB_VIS_RECRUITMENTREACH_H
#define YB_VIS_RECRUITMENTREACH_H

#include "model/core/pos2d.h"

class YbGrid;

// Which cell kinds a vascular source could recruit now: whether the
// compartment's molecules reach each kind's recruitment thresholds (a value
// reaches a threshold when SigFigCmp::compare(value, threshold) >= 0). The
// agent layer's source filters and the compartment information's "source"
// row both ask here. Reads the grid and the parameter singleton only.
struct RecruitmentReach
{
  bool mac;
  bool tgam;
  bool tcyt;
  bool treg;
};

// Whether value reaches threshold to the significant figures.
bool reachesThreshold(double value, double threshold);

RecruitmentReach recruitmentReach(const YbGrid& grid, const Pos2D& p);

#endif
