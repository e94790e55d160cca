// The legacy edition's saved state of the whole model: its root element's
// version, its 39 elements in their order, and the reader's refusals.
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
