/*
 * Checks that a model saved as text and loaded again continues exactly as the run that was never
 * interrupted. The uninterrupted run goes first, because both runs draw from the one global
 * generator g_Rand: it is saved part way, then stepped on while its statistics and generator
 * states are recorded as text. The globals are then overwritten, an empty model is loaded from the
 * saved text, and its steps are compared with the recorded ones. A last save of both models
 * compares the rest of what the text holds.
 */
#include "tests/model/state/savedstatetestsupport.h"

#include <array>
#include <cstdio>
#include <cstring>

using namespace savedstatetest;

namespace
{
// Every visible statistic as text, the wall-clock step time left out.
struct StatsText
{
  std::vector<std::string> values;

  void add(const char* name, double v)
  {
    if (std::strcmp(name, "TimePerStep") == 0)
      return;
    char buffer[64];
    // Seventeen significant digits tell any two different finite doubles apart, so comparing the
    // text compares the values exactly, without a tolerance.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    values.push_back(std::string(name) + "=" + buffer);
  }
  void visit(const char*, Stats::group_type, const char*) {}
  void visit(const char* name, int v, const char*) { add(name, v); }
  void visit(const char* name, double v, const char*) { add(name, v); }
  void visit(const char* name, const char* text, const char*) { values.push_back(std::string(name) + "=" + text); }
  template <class T, std::size_t N, class Index>
  void visit(const char* name, const std::array<T, N>& a, const char*, Index)
  {
    for (std::size_t i = 0; i < N; ++i)
      add((std::string(name) + std::to_string(i)).c_str(), static_cast<double>(a[i]));
  }
  // Takes the numeric types that have no overload of their own. Integers beyond 2^53 would be
  // rounded by the cast, so two of them could read the same.
  template <class T>
  void visit(const char* name, const T& v, const char*)
  {
    add(name, static_cast<double>(v));
  }
};

std::vector<std::string> statsText(const Stats& stats)
{
  StatsText text;
  stats.visit(text);
  return text.values;
}

struct Resume
{
  DiffusionMethod method;
  RecruitmentMethod recruitment;
  const char* antibiotics;
};

class ResumeTest : public SavedStateTest, public testing::WithParamInterface<Resume>
{
protected:
  static constexpr int BEFORE = 3;  // steps before the save
  static constexpr int AFTER = 3;   // steps compared after it
};
}  // namespace

TEST_P(ResumeTest, ALoadedModelGoesOnWithTheSameNumbersAsTheUninterruptedRun)
{
  const Resume r = GetParam();
  g_Rand.setSeed(11);
  auto run = shippedModel(r.method, r.recruitment, r.antibiotics);
  for (int i = 0; i < BEFORE; ++i)
    run->solve(false);
  // Saved before the reference steps below, since those change both the model and g_Rand.
  const std::string text = saveText(*run);

  std::vector<std::vector<std::string>> expectedStats;
  std::vector<std::string> expectedRand;
  for (int i = 0; i < AFTER; ++i)
  {
    run->solve(false);
    expectedStats.push_back(statsText(run->getStats()));
    expectedRand.push_back(randText(g_Rand.getState()));
  }

  // Another seed and a zeroed id counter keep the first run's leftovers in the globals from
  // standing in for something the load has to restore.
  g_Rand = Rand(5);
  Agent::_nextID = 0;
  auto resumed = emptyModel();
  loadText(*resumed, text);
  for (int i = 0; i < AFTER; ++i)
  {
    resumed->solve(false);
    EXPECT_EQ(statsText(resumed->getStats()), expectedStats[i]) << "step " << i;
    EXPECT_EQ(randText(g_Rand.getState()), expectedRand[i]) << "step " << i;
  }
  // Both models have now made BEFORE + AFTER = 6 steps, the resumed one only the last 3 itself.
  EXPECT_EQ(saveText(*resumed), saveText(*run));
}

#if YB_LEGACY
// The legacy edition's three methods, without and with a drug (the shipped
// diffusion time step is too long for the forward-time method with drugs);
// the lymph-node recruitment reads the previous step's record, which the
// state keeps.
INSTANTIATE_TEST_SUITE_P(DiffusionDrugsRecruitment, ResumeTest,
                         testing::Values(Resume{DIFF_REC_EQ_SWAP, RECR_PROB, ""}, Resume{DIFF_ADE_SWAP, RECR_PROB, ""},
                                         Resume{DIFF_FFT_EXHAUSTIVE, RECR_PROB, ""},
                                         Resume{DIFF_ADE_SWAP, RECR_PROB, "INH"},
                                         Resume{DIFF_FFT_EXHAUSTIVE, RECR_PROB, "INH"},
                                         Resume{DIFF_ADE_SWAP, RECR_LN_ODE, ""}));
#else
// Not the full product: the drugs and the second recruitment method are each tried with
// DIFF_ADE_SWAP only.
INSTANTIATE_TEST_SUITE_P(DiffusionDrugsRecruitment, ResumeTest,
                         testing::Values(Resume{DIFF_REC_EQ_SWAP, RECR_PROB, ""}, Resume{DIFF_ADE_SWAP, RECR_PROB, ""},
                                         Resume{DIFF_FFT_ESTIMATE, RECR_PROB, ""},
                                         Resume{DIFF_ADE_SWAP, RECR_PROB, "INH,RIF"},
                                         Resume{DIFF_ADE_SWAP, RECR_LN_ODE, ""}));
#endif
