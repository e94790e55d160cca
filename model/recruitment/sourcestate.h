#ifndef YB_MODEL_RECRUITMENT_SOURCESTATE_H
#define YB_MODEL_RECRUITMENT_SOURCESTATE_H

// What the lymph-node recruitment found at one vascular source in the first
// T-cell pass of a step; the later passes of the same step reuse it.
struct SourceState
{
  bool _tgam = false;     // the Tgam test passed
  bool _tcyt = false;     // the Tcyt test passed
  bool _treg = false;     // the Treg test passed
  bool _crowded = false;  // no room for a T cell
};

#endif
