#ifndef YB_MODEL_AGENTBASE_ODEBLOCKS_H
#define YB_MODEL_AGENTBASE_ODEBLOCKS_H

// Which blocks an agent's intracellular system carries: TNF receptors, IL-10
// receptors, NF-kB signalling (macrophage class only), etanercept and
// infliximab. A layout of ZereFunc is made for each combination.
struct OdeBlocks
{
  bool tnfr = false;
  bool il10r = false;
  bool nfkb = false;
  bool etanercept = false;
  bool infliximab = false;
};

#endif
