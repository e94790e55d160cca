#include "model/agent/delivery.h"
#include "model/agent/mac.h"
#include "model/drugs/antibioticconcentration.h"
#include "model/drugs/antibioticsimulationgrid.h"
#include "model/engine/ttest.h"
#include "tests/model/grid/slotqueries.h"
#include "tests/model/state/ybsimulationloadtestsupport.h"
#include "tests/support/errorof.h"

#include <algorithm>
#include <locale>
#include <vector>

using namespace savedstatetest;

namespace
{
// What a load must leave alone when it fails.
struct Snapshot
{
  std::string model;
  Rand::State rand;
  std::uint64_t nextID;
  Pos2D center;
  int warningCount;
};

Snapshot snapshot(const YbSimulation& sim)
{
  return {saveText(sim), g_Rand.getState(), Agent::_nextID, Agent::_center, MtbGroup::warningCount};
}

void expectUnchanged(const Snapshot& before, const YbSimulation& sim, const std::string& label)
{
  EXPECT_EQ(randText(g_Rand.getState()), randText(before.rand)) << label;
  EXPECT_EQ(Agent::_nextID, before.nextID) << label;
  EXPECT_EQ(Agent::_center, before.center) << label;
  EXPECT_EQ(MtbGroup::warningCount, before.warningCount) << label;
  EXPECT_EQ(saveText(sim), before.model) << label;
}

// The message of whatever the load throws ("<no error>" when it returns).
std::string loadError(YbSimulation& sim, const std::string& text,
                      const std::function<void(const YbSimulation&)>& check = {})
{
  try
  {
    loadText(sim, text, check);
  }
  catch (const std::exception& e)
  {
    return e.what();
  }
  return "<no error>";
}

// The element's whole text, start tag to end tag, from its first occurrence.
std::string elementText(const std::string& text, const std::string& name)
{
  const std::size_t from = text.find("<" + name + ">");
  const std::size_t to = text.find("</" + name + ">", from);
  return text.substr(from, to + name.size() + 3 - from);
}

struct CommaDecimal : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST_F(LoadTest, AFailedLoadLeavesModelStaticsAndGeneratorAsTheyWere)
{
  const std::string shortKillings = "<_nKillings>\n<count>5</count>\n<item_version>0</item_version>\n"
                                    "<item>0</item><item>0</item><item>0</item><item>0</item><item>0</item>\n"
                                    "</_nKillings>";
  std::string badState = _text;
  // The first agent's "state" element, right after its "Agent" base element.
  const std::size_t state = badState.find("<state>", badState.find("</Agent>"));
  badState.replace(state, badState.find("</state>", state) - state, "<state>42");
  const std::size_t vascular = _text.find("<_pVascular class_id=\"");
  const std::string vascularClass = _text.substr(vascular, _text.find('"', vascular + 22) + 1 - vascular);
#if !YB_LEGACY
  // The vascular and lymphatics records are read one after the other (the
  // legacy edition has no lymphatics).
  const std::size_t lymphatics = _text.find(" object_id=\"_", _text.find("<_pLymphatics "));
  const std::string lymphaticsObject = _text.substr(lymphatics, _text.find('"', lymphatics + 14) + 1 - lymphatics);
  const std::string vascularObject = std::to_string(std::stoi(lymphaticsObject.substr(13)) - 1);
  const std::string vascularReference = " object_id_reference=\"_" + vascularObject + "\"";
#endif
  struct Case
  {
    const char* label;
    std::string text;
    std::string message;  // empty: the archive's own error
  } cases[] = {
      {"truncated", _text.substr(0, _text.size() / 2), ""},
      {"misnamed element",
       replaced(replaced(_text, "<_areaThresholdTNF>", "<_areaThresholdTNX>"), "</_areaThresholdTNF>",
                "</_areaThresholdTNX>"),
       "Invalid saved state: element <_areaThresholdTNF> ends with </_areaThresholdTNX>"},
      // The expected name is a prefix of the file's, and the file's of it.
      {"longer end tag", replaced(_text, "</_areaThresholdTNF>", "</_areaThresholdTNF_and_a_longer_name>"),
       "Invalid saved state: element <_areaThresholdTNF> ends with </_areaThresholdTNF_and_a_longer_name>"},
      {"shorter end tag", replaced(_text, "</_areaThresholdTNF>", "</_area>"),
       "Invalid saved state: element <_areaThresholdTNF> ends with </_area>"},
      {"short layer", replaced(_text, elementText(_text, "_nKillings"), shortKillings),
       "Invalid saved state: CurrentGrid _nKillings has 5 entries, expected 400"},
      {"state out of range", badState, "state is 42, expected 0 to "},
      // The archive library trusts these numbers: outside its class table, an
      // object of another class for a pointer.
      {"class id beyond the known classes", replaced(_text, vascularClass, "<_pVascular class_id=\"5000\""),
       "Invalid saved state: class_id is 5000, expected -1 to "},
      YB_ROW_IN(SIM,
                {"reference to an object of another class", replaced(_text, lymphaticsObject, vascularReference),
                 "Invalid saved state: object_id_reference _" + vascularObject + " is not an object of class_id "})};
  for (const Case& c : cases)
  {
    const Snapshot before = snapshot(*_target);
    const std::string message = loadError(*_target, c.text);
    EXPECT_NE(message, "<no error>") << c.label;
    if (!c.message.empty())
    {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.label << ": " << message;
      EXPECT_EQ(message.rfind("Invalid saved state: ", 0), 0u) << c.label << ": " << message;
    }
    expectUnchanged(before, *_target, c.label);
  }
}

TEST_F(LoadTest, ATimeStepRefusalAndTheCheckHookLeaveTheModelAsItWas)
{
  {
    const Snapshot before = snapshot(*_target);
    EXPECT_EQ(loadError(*_target, _text, [](const YbSimulation&) { throw std::runtime_error("refused"); }), "refused");
    expectUnchanged(before, *_target, "hook");
  }
  params().Core_timestepMolecular = 40;
  const std::string expected = errorOf([this] { _target->timestepSync(); });
  ASSERT_NE(expected, "<no error>");
  const Snapshot before = snapshot(*_target);
  EXPECT_EQ(loadError(*_target, _text), expected);
  expectUnchanged(before, *_target, "time step");
}

TEST_F(LoadTest, TheHookSeesTheLoadedModelAndSuccessReplacesEverything)
{
  int seenTime = -1;
  loadText(*_target, _text, [&seenTime](const YbSimulation& loaded) { seenTime = loaded.getTime(); });
  EXPECT_EQ(seenTime, 2);
  EXPECT_EQ(_target->getTime(), 2);
  EXPECT_EQ(saveText(*_target), _text);
}

TEST_F(LoadTest, TheCallersLocaleIsBackAfterSuccessAndFailureAndNumbersIgnoreIt)
{
  const std::locale comma(std::locale::classic(), new CommaDecimal);
  std::ostringstream out;
  out.imbue(comma);
  _source->setAreaThresholdTNF(0.25);
  _source->save(out);
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(out.getloc()).decimal_point(), ',');
  EXPECT_EQ(out.str(), saveText(*_source));
  for (const std::string& text : {out.str(), out.str().substr(0, 5000)})
  {
    std::istringstream in(text);
    in.imbue(comma);
    try
    {
      _target->load(in);
    }
    catch (const std::exception&)
    {
    }
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(in.getloc()).decimal_point(), ',');
  }
  EXPECT_EQ(_target->getAreaThresholdTNF(), 0.25);
}

TEST_F(LoadTest, TheOutcomeTestsKeepTheirSettingsAndLoseTheirSamples)
{
  _target->setOutcomeMethod(0, OUTCOME_AREA, 0.05, 2, 1);
  _target->setOutcomeMethod(1, OUTCOME_MTB, 0.1, 4, 2);
  for (int i = 0; i < 4; ++i)
    _target->solve(false);
  ASSERT_GT(_target->getTTest(0)->getCur().getN() + _target->getTTest(0)->getPrev().getN(), 0);
  loadText(*_target, _text);
  const TTest* area = _target->getTTest(0);
  const TTest* mtb = _target->getTTest(1);
  ASSERT_TRUE(area && mtb);
  EXPECT_EQ(area->getMethod(), OUTCOME_AREA);
  EXPECT_EQ(mtb->getMethod(), OUTCOME_MTB);
  EXPECT_EQ(area->getAlpha(), 0.05);
  EXPECT_EQ(mtb->getTestPeriod(), 4);
  EXPECT_EQ(mtb->getSamplePeriod(), 2);
  for (const TTest* t : {area, mtb})
  {
    EXPECT_EQ(t->getCur().getN(), 0);
    EXPECT_EQ(t->getPrev().getN(), 0);
  }
}

TEST_F(LoadTest, ADrugRecordOfAnotherSizeThanTheGridIsRefused)
{
  // A record consistent in itself but of another size: the drug passes and
  // the statistics would index it with the grid's compartments.
  auto* record = new AntibioticSimulationGrid(Pos2D(SIDE / 2, SIDE / 2));
  _source->getCurrentGrid().getAntibioticSimulationGridList().push_back(record);
  _source->getNextGrid().getAntibioticSimulationGridList().push_back(record);
  const std::string text = saveText(*_source);
  const Snapshot before = snapshot(*_target);
  EXPECT_EQ(loadError(*_target, text), "Invalid saved state: CurrentGrid _antibioticSimulationGridList entry 0 size "
                                       "(10, 10) differs from _dim (20, 20)");
  expectUnchanged(before, *_target, "drug record size");
}

TEST_F(LoadTest, ADrugEntryNamingARecordThatNoGridListsIsRefused)
{
  // Read where the entry names it, such a record would be owned by nobody:
  // the load frees it (the sanitizer build sees a leak otherwise).
  AntibioticSimulationGrid unlisted(Pos2D(SIDE, SIDE));
  ASSERT_FALSE(_source->getMacList().empty());
  std::vector<AntibioticConcentration*>& entries = _source->getMacList().front()->getAbxConcentrationList();
  entries.push_back(new AntibioticConcentration(&unlisted));
  const std::string text = saveText(*_source);
  const Snapshot before = snapshot(*_target);
  EXPECT_EQ(loadError(*_target, text),
            "Invalid saved state: a drug entry names a drug record that no _antibioticSimulationGridList holds");
  expectUnchanged(before, *_target, "unlisted drug record");
}

TEST_F(LoadTest, ALoadedGridsSlotQueriesSeeItsAgents)
{
  loadText(*_target, _text);
  ASSERT_FALSE(_target->getMacList().empty());
  slotqueries::expectAgreeEverywhere(_target->getCurrentGrid(), "loaded");
}

namespace
{
// The text with the first element <name>'s content set to value.
std::string withElement(std::string text, const std::string& name, const std::string& value)
{
  const std::size_t from = text.find("<" + name + ">");
  EXPECT_NE(from, std::string::npos) << name;
  if (from == std::string::npos)
    return text;
  const std::size_t content = from + name.size() + 2;
  text.replace(content, text.find("</" + name + ">", content) - content, value);
  return text;
}
}  // namespace

// Each enumeration is refused with its range before it is stored (an enum
// holding a value outside its enumerators is undefined; the sanitizer run
// reports one), and the model loaded into keeps everything.
TEST_F(LoadTest, EnumerationsOutsideTheirValuesAreRefusedBeforeTheyAreStored)
{
  YbGrid& grid = _source->getCurrentGrid();
  const Pos2D at(3, 2);
  Delivery* particle = new Delivery(0, at, Delivery::DELIVERY_EXT, grid);
  _source->getDeliveryList().push_back(particle);
  const int slot = grid.getAgent(at, 0) ? 1 : 0;
  grid.setAgent(at, slot, particle);
  _source->getNextGrid().setAgent(at, slot, particle);
  const std::string text = saveText(*_source);
  ASSERT_EQ(loadError(*_target, text), "<no error>");

  const struct
  {
    const char* element;
    const char* value;
    const char* message;
  } cases[] = {{"_odeSolver", "10", "_switches.odeSolver is 10, expected 0 to 9"},
               {"_state", "3", "Delivery _state is 3, expected 0 to 2"},
               {"_nextState", "-2", "Delivery _nextState is -2, expected 0 to 2"},
               // The legacy edition has no TGF-beta, and refuses a diffusion method
               // of its own range with its own text (its root's tests).
               YB_ROW_IN(SIM, {"diffusionMethod", "42", "diffusionMethod is 42, expected 3 to 6"},
                         {"diffusionMethod", "2", "diffusionMethod is 2, expected 3 to 6"},
                         {"_tgfbrDynamics", "3", "_switches.tgfbrDynamics is 3, expected 0 to 2"},
                         {"_tgfbrDynamics", "-1", "_switches.tgfbrDynamics is -1, expected 0 to 2"})};
  for (const auto& c : cases)
  {
    const Snapshot before = snapshot(*_target);
    EXPECT_EQ(loadError(*_target, withElement(text, c.element, c.value)),
              std::string("Invalid saved state: ") + c.message)
        << c.element << " " << c.value;
    expectUnchanged(before, *_target, c.element);
  }
}

// What a state does not carry keeps the loaded-into record's values:
// "TimePerStep", and the second status when the state lists only the first.
TEST_F(LoadTest, UnsavedStatisticsAndStatusesBeyondAShortListKeepTheTargetsValues)
{
  _source->getStats().setStatus(0, YB_DISSEMINATION);
  _source->getStats().setStatus(1, YB_NONE);
  std::string text = saveText(*_source);
  // The step's record's statuses (the legacy edition saves the previous
  // step's record, "_statsPrevious", before it).
  const std::size_t stats = std::min(text.find("<_stats>"), text.find("<_stats "));
  const std::size_t count = text.find("<count>2</count>", text.find("<Status", stats));
  ASSERT_NE(count, std::string::npos);
  text.replace(count, 16, "<count>1</count>");
  const std::size_t second = text.find("</item>", count) + 7;
  text.erase(second, text.find("</item>", second) + 7 - second);

  _target->getStats().setTimePerStep(0.75);
  _target->getStats().setStatus(1, YB_CLEARANCE);
  loadText(*_target, text);
  EXPECT_EQ(_target->getTime(), 2);
  EXPECT_EQ(_target->getStats().getTimePerStep(), 0.75);
  EXPECT_EQ(_target->getStats().getStatus(0), YB_DISSEMINATION);
  EXPECT_EQ(_target->getStats().getStatus(1), YB_CLEARANCE);
}

// A step's samples are not in a state: a load into a model that ran leaves
// its accumulators empty, as a load into a new model does (the statistics
// file's STAT1/STAT3 and oxygen columns of the loaded step).
TEST_F(LoadTest, TheAccumulatorsOfTheModelLoadedIntoStartEmpty)
{
  const auto accumulators = [](Stats& s)
  {
    return std::vector<StatsAccumulator*>{&s.getMacStat1Stat3All(), &s.getMacStat1Stat3NotResting(),
                                          &s.getO2WholeGrid(), &s.getO2NormalTissue(), &s.getO2Granuloma()};
  };
  const std::string text = saveText(*_source);
  for (StatsAccumulator* acc : accumulators(_target->getStats()))
    (*acc)(0.5);
  loadText(*_target, text);
  for (StatsAccumulator* acc : accumulators(_target->getStats()))
    EXPECT_EQ(acc->count(), 0u);
}

// A collection's count sizes it before its entries are read: a count more
// entries than the rest of the file can hold (each takes at least
// "<item></item>") is refused naming its element, whatever the collection,
// and so is a negative one; the model stays as it was. The whole file within
// its own size loads.
TEST_F(LoadTest, ACountTheRestOfTheFileCannotHoldIsRefusedBeforeAnythingIsSized)
{
  const auto load = [this](const std::string& text)
  {
    return errorOf(
        [&]
        {
      std::istringstream in(text);
      _target->load(in, {}, text.size());
    });
  };
  const auto withCount = [this](const std::string& element, const std::string& count)
  {
    std::string text = _text;
    const std::size_t at = text.find("<count>", text.find("<" + element));
    return text.replace(at + 7, text.find("</count>", at) - at - 7, count);
  };
  const std::string tooMany = " is more entries than the rest of the file can hold";
  struct Case
  {
    const char* element;
    const char* count;
    std::string message;
  };
  const Case cases[] = {
      {"_nKillings", "2000000000", "Invalid saved state: <_nKillings> count 2000000000" + tooMany},
      {"_nKillings", "1000000000000000000", "Invalid saved state: <_nKillings> count 1000000000000000000" + tooMany},
      {"_nKillings", "-1", "Invalid saved state: <_nKillings> count is -1"},
      {"_TNF", "10000000", "Invalid saved state: <_TNF> count 10000000" + tooMany},
      {"_sources", "10000000", "Invalid saved state: <_sources> count 10000000" + tooMany},
      {"_agents", "10000000", "Invalid saved state: <_agents> count 10000000" + tooMany},
      {"_extMtb", "10000000", "Invalid saved state: <_extMtb> count 10000000" + tooMany},
      {"abxConcentrationList", "10000000", "Invalid saved state: <abxConcentrationList> count 10000000" + tooMany},
      {"_macList", "10000000", "Invalid saved state: <_macList> count 10000000" + tooMany},
      YB_ROW_IN(SIM,
                {"granulomaExtent", "10000000", "Invalid saved state: <granulomaExtent> count 10000000" + tooMany})};
  for (const Case& c : cases)
  {
    const Snapshot before = snapshot(*_target);
    EXPECT_EQ(load(withCount(c.element, c.count)), c.message) << c.element;
    expectUnchanged(before, *_target, c.element);
  }
  // What is left at the list of macrophages holds fewer entries than the
  // whole file would.
  const std::size_t left = _text.size() - _text.find("<count>", _text.find("<_macList"));
  EXPECT_EQ(load(withCount("_macList", std::to_string(left / 13 + 1).c_str())),
            "Invalid saved state: <_macList> count " + std::to_string(left / 13 + 1) + tooMany);
  EXPECT_EQ(load(_text), "<no error>");
}

// A layer's count is the size its grid's _dim has just given (plain or with
// the border): any other is refused naming the layer and both numbers before
// the layer is sized, also where no bound on the bytes left is known.
TEST_F(LoadTest, ALayerCountOtherThanItsGridsSizeIsRefusedAsItIsRead)
{
  const auto withCount = [this](const std::string& element, const std::string& count)
  {
    std::string text = _text;
    // The first element of that name (its start tag may carry attributes).
    const std::size_t at = text.find("<count>", text.find("<" + element));
    return text.replace(at + 7, text.find("</count>", at) - at - 7, count);
  };
  const struct
  {
    const char* element;
    const char* count;
    const char* message;
  } cases[] = {
      {"_nKillings", "100000000", "CurrentGrid _nKillings has 100000000 entries, expected 400"},
      {"_nCells", "401", "CurrentGrid _nCells has 401 entries, expected 400"},
      {"_TNF", "400", "CurrentGrid _TNF has 400 entries, expected 484"},
      {"_v_O2", "100000000", "CurrentGrid _v_O2 has 100000000 entries, expected 484"},
      {"_extMtb", "0", "CurrentGrid _extMtb has 0 entries, expected 400"},
      {"_nutrients", "100000000", "CurrentGrid _nutrients has 100000000 entries, expected 400"},
  };
  for (const auto& c : cases)
  {
    const Snapshot before = snapshot(*_target);
    EXPECT_EQ(loadError(*_target, withCount(c.element, c.count)), std::string("Invalid saved state: ") + c.message)
        << c.element;
    expectUnchanged(before, *_target, c.element);
  }
}

// A molecule level that is not a number, infinite or negative is refused
// naming the layer and the entry (it loaded, and NaN stayed in every state
// saved after). A finite level, however large, is the file's to give.
TEST_F(LoadTest, ANonFiniteOrNegativeMoleculeLevelIsRefused)
{
  // The layer's entry 0 (a border entry, as good as any) set to value.
  const auto withLevel = [this](const std::string& layer, const std::string& value)
  {
    std::string text = _text;
    const std::size_t item = text.find("<item>", text.find("<" + layer + ">")) + 6;
    return text.replace(item, text.find("</item>", item) - item, value);
  };
  const struct
  {
    const char* layer;
    const char* value;
    const char* shown;
  } cases[] = {{"_TNF", "nan", "nan"},         {"_TNF", "inf", "inf"}, {"_TNF", "-inf", "-inf"},
               {"_TNF", "-1e-300", "-1e-300"}, {"_O2", "nan", "nan"},  {"_O2", "-0.5", "-0.5"},
               {"_CCL2", "inf", "inf"}};
  for (const auto& c : cases)
  {
    const Snapshot before = snapshot(*_target);
    EXPECT_EQ(loadError(*_target, withLevel(c.layer, c.value)), std::string("Invalid saved state: CurrentGrid ") +
                                                                    c.layer + " entry 0 is " + c.shown +
                                                                    ", expected a finite level of 0 or more")
        << c.layer << " " << c.value;
    expectUnchanged(before, *_target, c.layer);
  }
  EXPECT_EQ(loadError(*_target, withLevel("_TNF", "1e308")), "<no error>");
  EXPECT_EQ(_target->getCurrentGrid().molecule(YbGrid::TNF)[0], 1e308);
}

// The step takes an agent off the grid at the slot of its own position: one
// whose position is another cell than its slot's loaded, and once freed the
// slot still pointed at it (a heap-use-after-free in the run). It is refused
// naming the slot, its cell and the position.
TEST_F(LoadTest, AnAgentWhosePositionIsNotItsSlotsCellIsRefused)
{
  const std::vector<Agent*>& slots = _source->getCurrentGrid().getAgentSlots();
  const auto first = std::find_if(slots.begin(), slots.end(), [](const Agent* a) { return a != nullptr; });
  ASSERT_NE(first, slots.end());
  const std::size_t slot = static_cast<std::size_t>(first - slots.begin());
  const Pos2D cell = (*first)->getPosition();
  const Pos2D moved((cell.x + SIDE / 2) % SIDE, cell.y);
  // The first agent the slots hold is the first position in the text.
  std::string text = _text;
  const std::size_t x = text.find("<x>", text.find("<pos>")) + 3;
  ASSERT_EQ(text.substr(x, text.find("</x>", x) - x), std::to_string(cell.x));
  text.replace(x, text.find("</x>", x) - x, std::to_string(moved.x));
  const Snapshot before = snapshot(*_target);
  EXPECT_EQ(loadError(*_target, text), "Invalid saved state: CurrentGrid _agents entry " + std::to_string(slot) +
                                           " is in cell " + cell.toStr() + " but its position is " + moved.toStr());
  expectUnchanged(before, *_target, "moved agent");
}
