/*
 * Provides a fixture with fixed parameters for tests of the statistics record, and a visitor that
 * turns a walk over the record into text. The walk picks the visit overload by the type of each
 * entry, and the overloads pass their text to add, which appends one line. Numbers and arrays are
 * also noted as fields with a flag for being zero, so a test can look for entries that were left
 * unfilled.
 */
#ifndef YB_TESTS_MODEL_STATS_STATSTESTSUPPORT_H
#define YB_TESTS_MODEL_STATS_STATSTESTSUPPORT_H

#include "model/params/zereparam.h"
#include "model/stats/stats.h"
#include "tests/support/modeltest.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace statstest
{
// Sets the parameters the record reads (ModelTest restores them).
class StatsParamsTest : public ModelTest
{
protected:
  // Runs before the test body, so a record built there sees these values. A test that wants others
  // has to set them before it builds its record.
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    p.Mtb_Numbers_growthRateIntMtbMin = 0.1;
    p.Mtb_Numbers_growthRateIntMtbMax = 0.2;
    p.Mtb_Numbers_growthRateExtMtbMin = 0.05;
    p.Mtb_Numbers_growthRateExtMtbMax = 0.3;
    p.Mtb_minGrowthBin = 0.0;
    p.Mtb_maxGrowthBin = 0.007;
    p.Core_Mac_nrIntMtbBurstCInf = 5;
  }
};

// Writes one line per visit call: "kind name value description" (arrays:
// the index names and values), so a test reads the walk as text.
struct RecordingVisitor
{
  struct Field
  {
    std::string name;
    std::string kind;
    bool allZero;
  };
  std::vector<std::string> lines;
  // In the order of the walk, but without headings and texts, so an index here is not an index
  // into lines.
  std::vector<Field> fields;  // the int, double and array entries

  void visit(const char* title, Stats::group_type, const char* desc) { add("group", title, "", desc); }
  void visit(const char* name, int value, const char* desc)
  {
    add("int", name, std::to_string(value), desc);
    fields.push_back({name, "int", value == 0});
  }
  void visit(const char* name, double value, const char* desc)
  {
    add("double", name, num(value), desc);
    fields.push_back({name, "double", value == 0.0});
  }
  void visit(const char* name, const char* text, const char* desc) { add("text", name, text, desc); }
  // The last parameter is a tag: its type selects the index names and the kind, and its value is
  // not used.
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& a, const char* desc, Index)
  {
    // Stops the build on a length mismatch; with more elements than names, the loop below would
    // read past the names.
    static_assert(static_cast<int>(N) == StatsIndexTraits<Index>::size, "one element per index");
    std::string v;
    bool allZero = true;
    for (std::size_t i = 0; i < N; ++i)
    {
      v += std::string(i ? "," : "") + StatsIndexTraits<Index>::names[i] + "=" + num(static_cast<double>(a[i]));
      allZero = allZero && static_cast<double>(a[i]) == 0.0;
    }
    add(std::string("array/") + indexName(Index()), name, v, desc);
    fields.push_back({name, std::string("array/") + indexName(Index()), allZero});
  }

  // An index type without an overload here does not compile, so a new one needs its own line.
  static const char* indexName(AgentType) { return "agent type"; }
  static const char* indexName(MacStateIndex) { return "Mac state"; }
  static const char* indexName(TgamStateIndex) { return "Tgam state"; }
  static const char* indexName(TcytStateIndex) { return "Tcyt state"; }
  static const char* indexName(TregStateIndex) { return "Treg state"; }
  static const char* indexName(FibroblastStateIndex) { return "Fibroblast state"; }
  static const char* indexName(DeliveryStateIndex) { return "Delivery state"; }
  static const char* indexName(OutcomeTestIndex) { return "outcome test"; }

  // Enough digits to tell doubles apart: 0.1 reads 0.10000000000000001. Whole numbers print
  // without a point, 2.0 as 2, and only the kind separates them from an int.
  static std::string num(double x)
  {
    std::ostringstream s;
    s.precision(17);
    s << x;
    return s.str();
  }
  void add(const std::string& kind, const std::string& name, const std::string& value, const std::string& desc)
  {
    lines.push_back(kind + "|" + name + "|" + value + "|" + desc);
  }
};
}  // namespace statstest

#endif
