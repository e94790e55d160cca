#ifndef YB_MODEL_STATS_STATSINDEX_H
#define YB_MODEL_STATS_STATSINDEX_H

#include "model/core/agenttype.h"
#include "model/core/edition.h"

// Index enumerations of the statistics record's arrays. An array field has one
// element per enumerator; a visitor is handed a value of the enumeration only
// to select its overload, and reads the element names from StatsIndexTraits.
// The values match the state enumerations of the cell classes (Mac::State,
// Tgam's, Tcyt's, ... states), so code indexes with those directly. The
// legacy edition's T cells have no exhausted state and it knows six agent
// types, so its arrays are shorter.

enum class MacStateIndex : int  // also indexes the dendritic-cell arrays
{
  Resting,
  Infected,
  ChronicallyInfected,
  Active,
  M0,
  M1,
  M2,
  M1M2,
  Dead
};
// The legacy edition has no exhausted T cells.
enum class TgamStateIndex : int
{
  Active,
  DownRegulated,
  ActiveDouble,
  InducedRegulatory,
  YB_ROW_IN(SIM, Exhausted, ) Dead
};
enum class TcytStateIndex : int
{
  Active,
  DownRegulated,
  YB_ROW_IN(SIM, Exhausted, ) Dead
};
enum class TregStateIndex : int
{
  Active,
  Dead
};
enum class FibroblastStateIndex : int
{
  Active,
  Myo,
  Dead
};
enum class DeliveryStateIndex : int
{
  Ext,
  Int,
  Dead
};
enum class OutcomeTestIndex : int
{
  First,
  Second
};  // the simulation's two outcome tests

// size: number of elements; names: the element names the views show.
template <class Index>
struct StatsIndexTraits;

#define YB_STATS_INDEX_TRAITS(Index, n, ...)               \
  template <>                                              \
  struct StatsIndexTraits<Index>                           \
  {                                                        \
    static constexpr int size = n;                         \
    static constexpr const char* names[n] = {__VA_ARGS__}; \
  };
YB_STATS_INDEX_TRAITS(AgentType, AGENT_TYPE_COUNT, YB_AGENT_TYPE_NAMES)
YB_STATS_INDEX_TRAITS(MacStateIndex, 9, "Resting", "Infected", "Chronically Infected", "Active", "M0", "M1", "M2",
                      "M1M2", "Dead")
YB_STATS_INDEX_TRAITS(TgamStateIndex, YB_EDITION_TOKEN(6, 5), "Active", "Down Regulated", "Active Double",
                      "Induced Regulatory", YB_ROW_IN(SIM, "Exhausted", ) "Dead")
YB_STATS_INDEX_TRAITS(TcytStateIndex, YB_EDITION_TOKEN(4, 3), "Active", "Down Regulated",
                      YB_ROW_IN(SIM, "Exhausted", ) "Dead")
YB_STATS_INDEX_TRAITS(TregStateIndex, 2, "Active", "Dead")
YB_STATS_INDEX_TRAITS(FibroblastStateIndex, 3, "Active", "Myo", "Dead")
YB_STATS_INDEX_TRAITS(DeliveryStateIndex, 3, "Ext", "Int", "Dead")
YB_STATS_INDEX_TRAITS(OutcomeTestIndex, 2, "0", "1")
#undef YB_STATS_INDEX_TRAITS

#endif
