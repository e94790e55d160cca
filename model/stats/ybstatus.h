#ifndef YB_MODEL_STATS_YBSTATUS_H
#define YB_MODEL_STATS_YBSTATUS_H

// The outcome an outcome test last wrote for a run (the record's "Status").
enum YbStatus : int
{
  YB_CONTAINMENT = 0,
  YB_CONTAINMENT_UNCERTAIN = 1,  // shown "Containment?"
  YB_CLEARANCE = 2,
  YB_DISSEMINATION = 3,
  YB_DISSEMINATION_UNCERTAIN = 4,  // shown "Dissemination?"
  YB_UNKNOWN = 5,
  YB_NONE = 6
};

// The text the views and the statistics file show for a status; "Unknown"
// for a value outside the enumeration.
const char* ybStatusText(YbStatus status);

#endif
