/*
 * Maps an outcome status to its fixed display text.
 */
#include "model/stats/ybstatus.h"

const char* ybStatusText(YbStatus status)
{
  static const char* const texts[] = {"Containment",    "Containment?", "Clearance", "Dissemination",
                                      "Dissemination?", "Unknown",      "None"};
  const int i = static_cast<int>(status);
  // Both -1 and 7 fail the range test and select index 5.
  return (0 <= i && i <= YB_NONE) ? texts[i] : texts[YB_UNKNOWN];
}
