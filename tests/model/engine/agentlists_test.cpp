// The walks over the agent lists: each hands every list it names once, in
// its own order. The order is behaviour (random draws, shared compartments,
// the saved state's bytes), so a walk that skips a list or swaps two is a
// fault even when every test of a single cell passes. The legacy edition has
// no dendritic cells and no fibroblasts: its walks hand the rest in the same
// order, and the walks of those two kinds hand nothing.

#include "model/engine/agentlists.h"

#include "model/core/edition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The kind of each list, by its address in one holder.
std::string kindOf(const AgentLists& lists, const void* list)
{
  const std::vector<std::pair<const void*, const char*>> kinds = {
      {&lists.macs, "mac"},   YB_ROW_IN(SIM, {&lists.dcells, "dcell"}, ){&lists.deliveries, "delivery"},
      {&lists.tgams, "tgam"}, {&lists.tcyts, "tcyt"},
      {&lists.tregs, "treg"}, YB_ROW_IN(SIM, {&lists.fibroblasts, "fibroblast"})};
  for (const auto& k : kinds)
    if (k.first == list)
      return k.second;
  return "?";
}

struct WalkCase
{
  const char* walk;
  std::function<void(AgentLists&, std::vector<const void*>&)> run;
  std::vector<std::string> kinds;
};

const auto record = [](std::vector<const void*>& seen) { return [&seen](auto& list) { seen.push_back(&list); }; };
}  // namespace

TEST(AgentListsTest, EachWalkHandsItsListsOnceInItsOwnOrder)
{
  const std::vector<WalkCase> cases = {
      {"forEach (saved state)",
       [](AgentLists& l, std::vector<const void*>& s) { l.forEach(record(s)); },
       {"mac", YB_ROW_IN(SIM, "dcell", ) "delivery", "tgam", "treg", "tcyt", YB_ROW_IN(SIM, "fibroblast")}},
      {"forEach on a const holder",
       [](AgentLists& l, std::vector<const void*>& s) { static_cast<const AgentLists&>(l).forEach(record(s)); },
       {"mac", YB_ROW_IN(SIM, "dcell", ) "delivery", "tgam", "treg", "tcyt", YB_ROW_IN(SIM, "fibroblast")}},
      {"forEachCellInStepOrder",
       [](AgentLists& l, std::vector<const void*>& s) { l.forEachCellInStepOrder(record(s)); },
       {"mac", YB_ROW_IN(SIM, "dcell", ) "tgam", "tcyt", "treg", YB_ROW_IN(SIM, "fibroblast")}},
      {"forEachReceptorList",
       [](AgentLists& l, std::vector<const void*>& s) { l.forEachReceptorList(record(s)); },
       {"mac", "tgam", "tcyt", "treg"}},
      {"forEachTcellList",
       [](AgentLists& l, std::vector<const void*>& s) { l.forEachTcellList(record(s)); },
       {"tgam", "tcyt", "treg"}},
      {"forEachProliferatingList",
       [](AgentLists& l, std::vector<const void*>& s) { l.forEachProliferatingList(record(s)); },
       {"tgam", "tcyt", "treg", YB_ROW_IN(SIM, "fibroblast")}},
      {"dendriticCellsOf",
       [](AgentLists& l, std::vector<const void*>& s) { AgentLists::dendriticCellsOf(record(s), l); },
       {YB_ROW_IN(SIM, "dcell")}},
      {"fibroblastsOf",
       [](AgentLists& l, std::vector<const void*>& s) { AgentLists::fibroblastsOf(record(s), l); },
       {YB_ROW_IN(SIM, "fibroblast")}},
  };
  for (const WalkCase& c : cases)
  {
    AgentLists lists;
    std::vector<const void*> seen;
    c.run(lists, seen);
    std::vector<std::string> kinds;
    for (const void* list : seen)
      kinds.push_back(kindOf(lists, list));
    EXPECT_EQ(kinds, c.kinds) << c.walk;
  }
}

TEST(AgentListsTest, HoldersWalkedTogetherHandTheirListsOfOneKindSideBySide)
{
  AgentLists a;
  AgentLists b;
  std::vector<std::string> pairs;
  AgentLists::inSavedOrder([&](auto& x, auto& y) { pairs.push_back(kindOf(a, &x) + "/" + kindOf(b, &y)); }, a, b);
  const std::vector<std::string> expected = {"mac/mac",   YB_ROW_IN(SIM, "dcell/dcell", ) "delivery/delivery",
                                             "tgam/tgam", "treg/treg",
                                             "tcyt/tcyt", YB_ROW_IN(SIM, "fibroblast/fibroblast")};
  EXPECT_EQ(pairs, expected);
}
