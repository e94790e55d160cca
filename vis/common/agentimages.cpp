#include "vis/common/agentimages.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerAgentImages()
{
  Q_INIT_RESOURCE(agentimages);
}

void initAgentImages()
{
  static const bool registered = (registerAgentImages(), true);
  (void)registered;
}
