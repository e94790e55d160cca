/*
 * Puts known values into the shared parameter object around a test, and turns a walk over the
 * statistics record into lines of text. The visit overloads format their value and hand it to add,
 * so lines holds the walk in call order. Because the parameter object outlives a single test, the
 * fixture saves the old values before it writes and puts them back in TearDown.
 */
#ifndef YB_TESTS_MODEL_ENGINE_STATSTESTSUPPORT_H
#define YB_TESTS_MODEL_ENGINE_STATSTESTSUPPORT_H

#include "model/engine/stats.h"
#include "model/params/zereparam.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace statstest
{
// Sets the parameters the record reads, restoring them afterwards.
class StatsParamsTest : public ::testing::Test
{
protected:
  // A fixture that overrides SetUp must call this one before it builds a Stats, so that the record
  // is built with these values.
  void SetUp() override
  {
    Params& p = *ZereParam::getInstance();
    // TearDown restores by position, so this order and its indices 0 to 5 must stay in step.
    _saved = {p.Mtb_Numbers_growthRateIntMtbMin, p.Mtb_Numbers_growthRateIntMtbMax,
              p.Mtb_Numbers_growthRateExtMtbMin, p.Mtb_Numbers_growthRateExtMtbMax,
              p.Mtb_minGrowthBin,                p.Mtb_maxGrowthBin};
    _savedBurst = p.Core_Mac_nrIntMtbBurstCInf;
    p.Mtb_Numbers_growthRateIntMtbMin = 0.1;
    p.Mtb_Numbers_growthRateIntMtbMax = 0.2;
    p.Mtb_Numbers_growthRateExtMtbMin = 0.05;
    p.Mtb_Numbers_growthRateExtMtbMax = 0.3;
    p.Mtb_minGrowthBin = 0.0;
    p.Mtb_maxGrowthBin = 0.007;
    p.Core_Mac_nrIntMtbBurstCInf = 5;
  }
  void TearDown() override
  {
    Params& p = *ZereParam::getInstance();
    p.Mtb_Numbers_growthRateIntMtbMin = _saved[0];
    p.Mtb_Numbers_growthRateIntMtbMax = _saved[1];
    p.Mtb_Numbers_growthRateExtMtbMin = _saved[2];
    p.Mtb_Numbers_growthRateExtMtbMax = _saved[3];
    p.Mtb_minGrowthBin = _saved[4];
    p.Mtb_maxGrowthBin = _saved[5];
    p.Core_Mac_nrIntMtbBurstCInf = _savedBurst;
  }

private:
  std::vector<double> _saved;
  int _savedBurst = 0;
};

// Writes one line per visit call: "kind name value description" (arrays:
// the index names and values), so a test reads the walk as text.
struct RecordingVisitor
{
  std::vector<std::string> lines;

  void visit(const char* title, Stats::group_type, const char* desc) { add("group", title, "", desc); }
  void visit(const char* name, int value, const char* desc) { add("int", name, std::to_string(value), desc); }
  void visit(const char* name, double value, const char* desc) { add("double", name, num(value), desc); }
  void visit(const char* name, const char* text, const char* desc) { add("text", name, text, desc); }
  // The unnamed Index argument is a type tag: it picks the names, the expected size and the
  // indexName overload. An array {2, 0} with the names A and B becomes "A=2,B=0".
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& a, const char* desc, Index)
  {
    static_assert(static_cast<int>(N) == StatsIndexTraits<Index>::size, "one element per index");
    std::string v;
    for (std::size_t i = 0; i < N; ++i)
      v += std::string(i ? "," : "") + StatsIndexTraits<Index>::names[i] + "=" + num(static_cast<double>(a[i]));
    add(std::string("array/") + indexName(Index()), name, v, desc);
  }

  static const char* indexName(AgentType) { return "agent type"; }
  static const char* indexName(MacStateIndex) { return "Mac state"; }
  static const char* indexName(TgamStateIndex) { return "Tgam state"; }
  static const char* indexName(TcytStateIndex) { return "Tcyt state"; }
  static const char* indexName(TregStateIndex) { return "Treg state"; }
  static const char* indexName(FibroblastStateIndex) { return "Fibroblast state"; }
  static const char* indexName(DeliveryStateIndex) { return "Delivery state"; }
  static const char* indexName(OutcomeTestIndex) { return "outcome test"; }

  // 17 significant digits tell different finite doubles apart: 0.1 becomes 0.10000000000000001,
  // while 3.0 stays 3.
  static std::string num(double x)
  {
    std::ostringstream s;
    s.precision(17);
    s << x;
    return s.str();
  }
  // A null name, text or description must not get here, as a std::string cannot be made from one.
  void add(const std::string& kind, const std::string& name, const std::string& value, const std::string& desc)
  {
    lines.push_back(kind + "|" + name + "|" + value + "|" + desc);
  }
};
}  // namespace statstest

#endif
