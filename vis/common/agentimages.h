#ifndef YB_VIS_COMMON_AGENTIMAGES_H
#define YB_VIS_COMMON_AGENTIMAGES_H

// Registers the compiled-in agent pictures (":/images/images/...": the
// shape legends' glyphs and the caseation texture). The library is static,
// so its resources are registered by a call, not at load; calling again
// does nothing.
void initAgentImages();

#endif
