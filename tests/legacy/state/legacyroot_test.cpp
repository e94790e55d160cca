// The legacy edition's saved state of the whole model: its root element's
// version, its 39 elements in their order, the reader's refusals, and what
// the reader gives back that the file does not hold.
#include "legacy/stats/mtbstat.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticgrid.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/mtb/mtb.h"
#include "model/mtb/mtbgroup.h"
#include "tests/model/state/savedstatetestsupport.h"
#include "tests/support/errorof.h"

#include <string>
#include <vector>

using namespace savedstatetest;

namespace
{
const std::vector<std::string> ROOT_ELEMENTS = {"_time",
                                                "_grid",
                                                "_macList",
                                                "_deliveryList",
                                                "_deliveryListQueue",
                                                "_tgamList",
                                                "_tregList",
                                                "_tcytList",
                                                "_areaThresholdTNF",
                                                "_areaThresholdCellDensity",
                                                "diffusionMethod",
                                                "_pRecruitment",
                                                "_pVascular",
                                                "_randomizeGrowthRate",
                                                "_mtbAsAgents",
                                                "_useFba",
                                                "_useInterpolationLookup",
                                                "_mtbStat",
                                                "_tnfrDynamics",
                                                "_nfkbDynamics",
                                                "_il10rDynamics",
                                                "_ddtsDynamics",
                                                "_immunoMod",
                                                "_tgammatransition",
                                                "_m1m2Dynamics",
                                                "_adaptive",
                                                "_odeSolver",
                                                "_tnfDepletionTimeStep",
                                                "_il10DepletionTimeStep",
                                                "_tcellRecruitmentBegun",
                                                "_tcellActualRecEnabled",
                                                "_numMolecularPerDiffusion",
                                                "_numDiffusionPerAgent",
                                                "_statsPrevious",
                                                "_stats",
                                                "nextID",
                                                "center",
                                                "warningCount",
                                                "g_Rand"};

class LegacyRootTest : public SavedStateTest
{
protected:
  LegacyRootTest() : _source(shippedModel())
  {
    for (int i = 0; i < 2; ++i)
      _source->solve(false);
    _text = saveText(*_source);
  }

  std::unique_ptr<YbSimulation> _source;
  std::string _text;
};
}  // namespace

TEST_F(LegacyRootTest, TheRootIsOfVersion3488WithItsElementsInOrder)
{
  const ptree doc = parse(_text);
  EXPECT_EQ(root(doc).get<std::string>("<xmlattr>.version"), "3488");
  EXPECT_EQ(root(doc).get<std::string>("<xmlattr>.class_id"), "0");
  EXPECT_EQ(childNames(root(doc)), ROOT_ELEMENTS);
  // The previous step's record is the step's own between two steps, the
  // wall time aside, which neither saves.
  EXPECT_EQ(childNames(root(doc).get_child("_statsPrevious")), childNames(root(doc).get_child("_stats")));
  EXPECT_EQ(root(doc).get<std::string>("_mtbStat.growthRateSamples"), "10");
}

// The sampling record and the previous step's record come back from the file,
// not from the model loaded into.
TEST_F(LegacyRootTest, TheSamplingAndPreviousRecordsReadBack)
{
  const std::size_t at = _text.find("<growthRateSamples>10<", _text.find("<_mtbStat "));
  ASSERT_NE(at, std::string::npos);
  const std::string edited = _text.substr(0, at) + replaced(_text.substr(at), ">10<", ">12<");
  auto loaded = emptyModel();
  loadText(*loaded, edited);
  EXPECT_EQ(loaded->getMtbStat().growthRateSamples, 12);
  EXPECT_TRUE(saveText(*loaded) == edited) << "save, load, save gives the file";
}

TEST_F(LegacyRootTest, AnotherVersionIsReportedAndRead)
{
  const std::string text = replaced(_text, "version=\"3488\"", "version=\"3487\"");
  auto loaded = emptyModel();
  testing::internal::CaptureStderr();
  loadText(*loaded, text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Serialization version mismatch!  Trying to serialize 3487 but program is 3488\n");
  EXPECT_EQ(loaded->getTime(), _source->getTime());
}

// A method the legacy edition has no solver for stops the load with the
// method switch's text; the model and the generator stay as they were.
TEST_F(LegacyRootTest, ADiffusionMethodOutsideThreeToFiveIsRefused)
{
  for (const char* method : {"6", "2", "-1", "2147483647"})
  {
    SCOPED_TRACE(method);
    const std::string text = replaced(_text, "<diffusionMethod>4</diffusionMethod>",
                                      std::string("<diffusionMethod>") + method + "</diffusionMethod>");
    auto target = shippedModel();
    const std::string before = saveText(*target);
    const std::string randBefore = randText(g_Rand.getState());
    const std::uint64_t nextID = Agent::_nextID;
    EXPECT_EQ(errorOf([&] { loadText(*target, text); }), std::string("Invalid diffusion method: ") + method);
    EXPECT_TRUE(saveText(*target) == before) << "the model is as it was";
    EXPECT_EQ(randText(g_Rand.getState()), randBefore);
    EXPECT_EQ(Agent::_nextID, nextID);
  }
}

namespace
{
// A model whose bacteria are agents, with INH dosed from the first step.
class LegacyAgentBacteriaTest : public SavedStateTest
{
protected:
  static std::unique_ptr<YbSimulation> agentModel()
  {
    ModelSwitches built;
    built.mtbAsAgents = true;
    return std::make_unique<YbSimulation>(Pos2D(SIDE, SIDE), 2, built, MtbStat(10, false, true, 10, 10));
  }

  static std::size_t bacteriaWithout(const YbSimulation& sim, std::size_t entries)
  {
    std::size_t n = 0;
    const auto count = [&n, entries](const MtbGroup* group)
    {
      for (MtbStateDef::State s : {MtbStateDef::MTB_ACTIVE, MtbStateDef::MTB_DEAD})
        for (const Mtb* m : group->getMtbList(s))
          n += m->getAbxConcentrationList().size() == entries ? 0 : 1;
    };
    for (const MtbGroup* group : sim.getCurrentGrid().getExtMtbList())
      count(group);
    for (const Mac* mac : sim.getMacList())
      count(mac->getIntMtb());
    return n;
  }
};
}  // namespace

// A legacy state keeps no drug entries per bacterium. The loaded model gives
// each bacterium its entry back: the display copy can be made (which refused
// bacteria without one) and the drug goes on killing as in the run that was
// not interrupted. The drug is spread over the grid and bacteria are put
// beside the infected macrophage, so that it kills from the start.
TEST_F(LegacyAgentBacteriaTest, LoadedBacteriaTakeTheirDrugEntriesBack)
{
  params().Drugs_dosageStartTime = 0;
  g_Rand.setSeed(11);
  auto run = agentModel();
  run->setDiffusionMethod(DIFF_ADE_SWAP);
  run->setOdeSolver(ODESolvers::RK4);
  run->setRecruitmentMethod(RECR_PROB, nullptr, 28800, false);
  run->init(paramfiletest::shippedTree(), true, "INH");
  YbGrid& grid = run->getCurrentGrid();
  AntibioticGrid& inh = *grid.getAntibioticSimulationGridList().at(0)->getCurrentGrid();
  for (int x = 0; x < SIDE; ++x)
    for (int y = 0; y < SIDE; ++y)
      inh.setFreeConcentration(Pos2D(x, y), 10.0);
  for (const Pos2D& p : {Pos2D(3, 3), Pos2D(15, 4)})
    grid.getExtMtb(p)->inc(MtbStateDef::MTB_ACTIVE, 40.0, grid);
  for (int i = 0; i < 2; ++i)
    run->solve(false);
  const std::string text = saveText(*run);
  const double killedBefore = run->getStats().getTotDrugKill();
  for (int i = 0; i < 3; ++i)
    run->solve(false);
  ASSERT_GT(run->getStats().getTotDrugKill(), killedBefore) << "the drug kills after the save";

  g_Rand = Rand(5);
  Agent::_nextID = 0;
  auto resumed = agentModel();
  loadText(*resumed, text);
  EXPECT_EQ(bacteriaWithout(*resumed, 1), 0u);
  const std::unique_ptr<YbSimulation> copy(resumed->clone(nullptr));
  EXPECT_EQ(bacteriaWithout(*copy, 1), 0u);
  for (int i = 0; i < 3; ++i)
    resumed->solve(false);
  EXPECT_EQ(resumed->getStats().getTotDrugKill(), run->getStats().getTotDrugKill());
  EXPECT_TRUE(saveText(*resumed) == saveText(*run)) << "the resumed run is the uninterrupted one";
}
