// The compartment information as a person uses it: a click on the shown
// 100 x 100 view opens "Agent Information" with the compartment's grid
// rows and one section per agent, the overlay names the compartment, a
// checked agent is followed, and the selection moves around the grid.
#include "tests/gui/agentlayertest.h"

#include "model/drugs/antibioticsimulationgrid.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Fixture for the information window. It joins clicks on the view to the cross in the layer and to
// the selection in the window, and adds helpers that read the tree's sections by row name.
class AgentInfoTest : public AgentLayerTest
{
protected:
  void SetUp() override
  {
    AgentLayerTest::SetUp();
    build(100);
    // As the main window routes a click: the layer's cross and the window's
    // compartment.
    QObject::connect(_window.get(), &GLWindow::updateSelection, _window.get(),
                     [this](int row, int col)
                     {
      layer().toggleSelection(row, col);
      _window->selectCell(row, col);
    });
  }
  // The grid's list holds the same pointers as _drugs. They are deleted here and the list is
  // emptied before the base class tears down, so nothing there can reach a deleted drug grid.
  void TearDown() override
  {
    for (AntibioticSimulationGrid* d : _drugs)
      delete d;
    grid().getAntibioticSimulationGridList().clear();
    AgentLayerTest::TearDown();
  }

  QTreeWidget& tree() { return *_window->_pAgentInfoTree; }
  // Goes the whole way of a real click: shows the window on first use, draws a frame, clicks the
  // compartment's centre on screen and lets the resulting events run. A second click on the same
  // compartment clears the selection.
  void clickCompartment(int row, int col)
  {
    if (!_window->isVisible())
      showAndExpose(*_window);
    frame();  // the depth that picking reads
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, centreOf(row, col));
    settle();
  }
  // The name set here is the text of the drug's row in the grid section. The pointer goes into
  // _drugs too, which is what TearDown() deletes from.
  void addDrug(const char* name)
  {
    auto* d = new AntibioticSimulationGrid(grid().getRange());
    d->setName(name);
    _drugs.push_back(d);
    grid().getAntibioticSimulationGridList().push_back(d);
  }
  static std::vector<std::string> names(const QTreeWidgetItem* section)
  {
    std::vector<std::string> all;
    for (int i = 0; i < section->childCount(); ++i)
      all.push_back(section->child(i)->text(0).toStdString());
    return all;
  }
  // Returns the value of the first row with that name; "O2" occurs twice in the grid section, so
  // its second row cannot be read this way. "<missing>" keeps an absent row apart from one with an
  // empty value.
  static QString valueOf(const QTreeWidgetItem* section, const char* name)
  {
    for (int i = 0; i < section->childCount(); ++i)
      if (section->child(i)->text(0) == QLatin1String(name))
        return section->child(i)->text(1);
    return QStringLiteral("<missing>");
  }

  std::vector<AntibioticSimulationGrid*> _drugs;
};

// A scene that counts its lock's depth and every read of the display copy
// made without it.
class LockWatchingScene : public TestScene
{
public:
  using TestScene::TestScene;
  // The depth is raised after the lock is taken and lowered before it is released, so only the
  // thread holding the lock changes it.
  void lock() const override
  {
    TestScene::lock();
    _deepest = std::max(_deepest, ++_depth);
  }
  void unlock() const override
  {
    --_depth;
    TestScene::unlock();
  }
  const YbSimulation& getDisplaySimulation() const override
  {
    ++_reads;
    // Adds 1 if the lock is not held at this moment. The read still goes through, so the test
    // finishes and reports the total.
    _unguardedReads += _depth == 0;
    return TestScene::getDisplaySimulation();
  }
  int getDisplayTime() const override
  {
    _unguardedReads += _depth == 0;
    return TestScene::getDisplayTime();
  }

  // Mutable because the overridden methods are const and still have to count.
  mutable int _depth = 0;
  mutable int _deepest = 0;
  mutable int _reads = 0;
  mutable int _unguardedReads = 0;
};
}  // namespace

// Follows one selection from click to clearing: the tree's sections, the text and red label of the
// overlay, and a second click that must clear window, tree, overlay and layer together.
TEST_F(AgentInfoTest, ClickShowsTheCompartmentAndItsAgents)
{
  addSource(Pos2D(12, 40));
  addDrug("INH");
  addDrug("RIF");
  // The Mac takes slot 0 and the Tgam slot 1 of the compartment, and their sections follow the
  // grid section in that order.
  HandMac* mac = addMac(Pos2D(12, 40), 0, Mac::MAC_RESTING);
  Tgam* tgam = addTgam(Pos2D(12, 40), 1);
  grid().setTNF(Pos2D(12, 40), 3.25);

  EXPECT_TRUE(tree().isHidden());
  clickCompartment(12, 40);
  ASSERT_EQ(_window->_selectedRow, 12);
  ASSERT_EQ(_window->_selectedCol, 40);
  EXPECT_TRUE(tree().isVisible());
  EXPECT_EQ(tree().windowTitle(), "Agent Information");
  // One grid section plus one per agent. Asserted because the items are used by index below.
  ASSERT_EQ(tree().topLevelItemCount(), 3);

  tree().topLevelItem(0)->setExpanded(true);
  tree().topLevelItem(1)->setExpanded(true);
  settle();
  saveScreenshot(tree().grab().toImage(), "agentinfo-tree");
  const QTreeWidgetItem* gridSection = tree().topLevelItem(0);
  EXPECT_EQ(gridSection->text(0), "Grid Properties");
  const std::vector<std::string> gridRows = names(gridSection);
  // The order matters as well as the names. "source" appears because the compartment has a source,
  // and the drugs come last, in the order they were added.
  const std::vector<std::string> expected = {"pos",
                                             "source",
                                             "nKillings",
                                             "trappedCaseation",
                                             "nDeaths",
                                             "healingTime",
                                             "nRecruitments",
                                             "nRecruitmentsMac",
                                             "nRecruitmentsTgam",
                                             "nRecruitmentsTcyt",
                                             "nRecruitmentsTreg",
                                             "nSecretions",
                                             "nCells",
                                             "inGran",
                                             "TNF",
                                             "macAttractant",
                                             "CCL2",
                                             "CCL5",
                                             "CXCL9",
                                             "shedTNFR2",
                                             "il10",
                                             "O2",
                                             "Etanercept",
                                             "Infliximab",
                                             "EtanTNF",
                                             "Ifx1TNF",
                                             "Ifx2TNF",
                                             "Ifx3TNF",
                                             "TGFBInactive",
                                             "TGFBActive",
                                             "collagen",
                                             "extMtb live",
                                             "extMtb dead",
                                             "extMtb growthRate",
                                             "O2",
                                             "glucose",
                                             "tag",
                                             "INH",
                                             "RIF"};
  EXPECT_EQ(gridRows, expected);
  EXPECT_EQ(valueOf(gridSection, "pos"), "(12, 40)");
  EXPECT_EQ(valueOf(gridSection, "TNF"), "3.25");
  // Rows 14 and 2 are TNF and nKillings in the list above. The cells must hold real numbers and
  // not text, with a double and an int kept apart.
  EXPECT_EQ(gridSection->child(14)->data(1, Qt::DisplayRole).type(), QVariant::Double);
  EXPECT_EQ(gridSection->child(2)->data(1, Qt::DisplayRole).type(), QVariant::Int);

  const QTreeWidgetItem* macSection = tree().topLevelItem(1);
  EXPECT_EQ(macSection->text(0), "Mac Resting");
  EXPECT_EQ(macSection->data(1, Qt::DisplayRole).toULongLong(), mac->getID());
  EXPECT_TRUE(macSection->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(macSection->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(macSection->checkState(0), Qt::Unchecked);
  const std::vector<std::string> macRows = names(macSection);
  // The 25 rows at indices 0 to 24 belong to the Mac itself; the 69 from "id" at index 25 onwards
  // end with "DistanceFromCenter".
  ASSERT_EQ(macRows.size(), 25u + 69u);
  EXPECT_EQ(macRows[0], "groupType");
  EXPECT_EQ(macRows[24], "reducedTGFBSecretionEndTimestep");
  EXPECT_EQ(macRows[25], "id");
  EXPECT_EQ(macRows[28], "pos");
  EXPECT_EQ(macRows.back(), "DistanceFromCenter");
  EXPECT_EQ(macSection->child(25)->text(2), "Unique agent ID");

  const QTreeWidgetItem* tgamSection = tree().topLevelItem(2);
  EXPECT_EQ(tgamSection->text(0), "Tgam Active");
  EXPECT_EQ(tgamSection->data(1, Qt::DisplayRole).toULongLong(), tgam->getID());
  // 78 fits nine rows of the Tgam's own, with "cognate" at index 8 as the last, followed by the
  // same number of general rows as for the Mac, 69.
  ASSERT_EQ(tgamSection->childCount(), 78);
  EXPECT_EQ(tgamSection->child(1)->text(0), "AntigenStim");
  EXPECT_EQ(tgamSection->child(1)->text(2), "Number of successfull antigen stimulations");
  EXPECT_EQ(tgamSection->child(8)->text(0), "cognate");

  // The overlay names the compartment in red, only while one is selected.
  const QImage selected = frame();
  saveScreenshot(selected, "agentinfo-selected");
  const QStringList texts = view().frameTexts();
  EXPECT_TRUE(texts.contains("pos = (12, 40)")) << texts.join(" | ").toStdString();
  // The TNF of 3.25 set above, as the second of five values printed with two decimals.
  EXPECT_TRUE(texts.contains("(0.00, 3.25, 0.00, 0.00, 0.00)")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains(_window->getAgentStr(mac)));
  EXPECT_TRUE(texts.contains(QString::number(tgam->getID()) + " "));
  // Looks for red only in the top left area where the overlay names the compartment. The same area
  // must be free of red once the selection is cleared.
  EXPECT_TRUE(hasRed(selected, 10, 8, 80, 21));

  clickCompartment(12, 40);
  EXPECT_EQ(_window->_selectedRow, -1);
  EXPECT_TRUE(tree().isHidden());
  const QImage cleared = frame();
  EXPECT_FALSE(hasRed(cleared, 10, 8, 80, 21));
  EXPECT_FALSE(view().frameTexts().contains("pos = (12, 40)"));
  // The layer keeps a selection of its own for the cross, so it has to be cleared along with the
  // window's.
  EXPECT_EQ(layer()._selectedRow, -1);
}

// A source lists a kind as soon as the TNF or the chemokine there reaches that kind's threshold,
// and equality is enough. With TNF at 5, Tcyt qualifies although its chemokine threshold is 100,
// while Tgam and Treg stay out.
TEST_F(AgentInfoTest, SourceRowNamesTheKindsWhoseThresholdIsReached)
{
  Params& p = *ZereParam::getInstance();
  p.Recruit_Prob_Mac_thresholdRecChemokine = 5;
  p.Recruit_Prob_Mac_thresholdRecTNF = 5;
  p.Recruit_Prob_Tcell_Tgam_thresholdRecChemokine = 100;
  p.Recruit_Prob_Tcell_Tgam_thresholdRecTNF = 100;
  p.Recruit_Prob_Tcell_Tcyt_thresholdRecChemokine = 100;
  p.Recruit_Prob_Tcell_Tcyt_thresholdRecTNF = 5;
  p.Recruit_Prob_Tcell_Treg_thresholdRecChemokine = 100;
  p.Recruit_Prob_Tcell_Treg_thresholdRecTNF = 100;
  const Pos2D at(30, 60);
  addSource(at);
  _window->selectCell(at.x, at.y);
  EXPECT_EQ(valueOf(tree().topLevelItem(0), "source"), "(none)");
  grid().setTNF(at, 5);  // Mac and Tcyt reach theirs
  // Changing the grid does not alter the tree by itself; the row is read again only on a refresh.
  _window->updateSelectedCellStats();
  EXPECT_EQ(valueOf(tree().topLevelItem(0), "source"), "Mac, Tcyt");
  // A compartment without a source has no such row.
  _window->selectCell(31, 60);
  EXPECT_EQ(valueOf(tree().topLevelItem(0), "source"), "<missing>");
}

TEST_F(AgentInfoTest, AgentSummaryOfTheOverlay)
{
  // Fixes the id of the next agent, so that the expected text can be written out in full.
  Agent::_nextID = 812;
  HandMac* active = addMac(Pos2D(5, 5), 0, Mac::MAC_ACTIVE);
  // The text is the time in ten-minute steps: 144 make a day, so 2016 are 14 days and the one left
  // over is the 10 minutes of "014d00h10m".
  active->setActivationTime(2017);
  active->setFlags(true, false, -1);
  // 300 / 150 is the first 2.00 of the text; the second is the M1M2 ratio set below.
  active->setBound(300, 150);
  active->setM1M2Ratio(2);
  EXPECT_EQ(_window->getAgentStr(active), "812 Ma, act = 014d00h10m, NFkB, [sbTNF/sbIL10] = 2.00, 2.00");

  struct Case
  {
    Mac::State state;
    bool nfkb, stat1;
    int deactivation;
    const char* tail;
  };
  // One Mac is reused for the table. 3 / 4 gives 0.75, and 0.125, a tie that is exact in binary,
  // must come out rounded up as 0.13.
  HandMac* mac = addMac(Pos2D(6, 6), 0, Mac::MAC_RESTING);
  mac->setBound(3, 4);
  mac->setM1M2Ratio(0.125);
  const QString id = QString::number(mac->getID());
  for (const Case& c :
       {Case{Mac::MAC_RESTING, false, false, -1, "Mr, [sbTNF/sbIL10] = 0.75, 0.13"},
        Case{Mac::MAC_INFECTED, false, true, 7, "Mi, stat1, deact, [sbTNF/sbIL10] = 0.75, 0.13"},
        Case{Mac::MAC_CINFECTED, true, true, -1, "Mci, NFkB, stat1, [sbTNF/sbIL10] = 0.75, 0.13"},
        Case{Mac::MAC_M1, false, false, -1, ", [sbTNF/sbIL10] = 0.75, 0.13"}, Case{Mac::MAC_DEAD, true, true, 7, ""}})
  {
    mac->setState(c.state);
    mac->setFlags(c.nfkb, c.stat1, c.deactivation);
    EXPECT_EQ(_window->getAgentStr(mac), id + " " + c.tail) << c.state;
  }
  Tgam* tgam = addTgam(Pos2D(7, 7), 0);
  EXPECT_EQ(_window->getAgentStr(tgam), QString::number(tgam->getID()) + " ");
  EXPECT_EQ(_window->getAgentStr(nullptr), "");
}

// Checking an agent ties the selection to it: each frame looks up where it is now and moves
// window, layer and tree there. Unchecking leaves the selection at the last place reached.
TEST_F(AgentInfoTest, CheckedAgentIsFollowedUntilUnchecked)
{
  // An id beyond 32 bits, beside one with the same low 32 bits.
  Agent::_nextID = (std::uint64_t(1) << 32) + 5;
  HandMac* far = addMac(Pos2D(20, 20), 0, Mac::MAC_RESTING);
  // The Mac got 4294967301, which is 2^32 + 5, and the Tgam gets 5. If an id were cut to 32 bits
  // anywhere on the way, both sections would count as the tracked agent.
  Agent::_nextID = 5;
  Tgam* near = addTgam(Pos2D(20, 20), 1);
  // The scene starts on another slice than the tracked agent's, so checking the agent has to ask
  // for a change. The Mac is in slot 0 and the signal carries 1.
  _scene->_slice = 2;
  QSignalSpy slice(_window.get(), &GLWindow::setSlice);
  QSignalSpy disabled(_window.get(), &GLWindow::disableSliceSelection);
  QSignalSpy enabled(_window.get(), &GLWindow::enableSliceSelection);

  clickCompartment(20, 20);
  ASSERT_EQ(tree().topLevelItemCount(), 3);
  tree().topLevelItem(1)->setCheckState(0, Qt::Checked);
  settle();
  EXPECT_EQ(_window->_trackedAgentId, static_cast<std::int64_t>(far->getID()));
  EXPECT_EQ(tree().topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(tree().topLevelItem(2)->checkState(0), Qt::Unchecked) << "the same low 32 bits are another agent";
  EXPECT_GE(disabled.count(), 1);
  EXPECT_EQ(slice.count(), 1);
  EXPECT_EQ(slice.takeFirst().at(0).toInt(), 1);

  // The agent moves; the next frame's refresh follows it.
  grid().setAgent(Pos2D(20, 20), 0, nullptr);
  // Moves the agent by hand: the old slot is emptied, then position and new slot are set to agree,
  // since the agent's own position and the grid both say where it is.
  far->setPosition(Pos2D(21, 19));
  grid().setAgent(Pos2D(21, 19), 0, far);
  frame();
  EXPECT_EQ(_window->_selectedRow, 21);
  EXPECT_EQ(_window->_selectedCol, 19);
  EXPECT_EQ(layer()._selectedRow, 21);
  // Only the grid and the Mac are left: the Tgam stayed behind at (20, 20). The section was
  // rebuilt, and its check mark must have survived.
  ASSERT_EQ(tree().topLevelItemCount(), 2);
  EXPECT_EQ(tree().topLevelItem(1)->checkState(0), Qt::Checked);

  // A click elsewhere is undone at once while tracking.
  clickCompartment(40, 40);
  EXPECT_EQ(_window->_selectedRow, 21);
  EXPECT_EQ(_window->_selectedCol, 19);

  tree().topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  settle();
  EXPECT_EQ(_window->_trackedAgentId, -1);
  EXPECT_GE(enabled.count(), 1);
  // The same move as before, now without tracking: the Mac goes on to row 22 while the selection
  // must stay at 21.
  grid().setAgent(Pos2D(21, 19), 0, nullptr);
  far->setPosition(Pos2D(22, 19));
  grid().setAgent(Pos2D(22, 19), 0, far);
  frame();
  EXPECT_EQ(_window->_selectedRow, 21);
  (void)near;
}

// Choosing the selected compartment again acts as a switch: it drops the tracked agent, hides the
// tree and enables the slice choice again, signalled once.
TEST_F(AgentInfoTest, SelectingTheSameCompartmentAgainClearsTrackingAndHides)
{
  addMac(Pos2D(8, 8), 0, Mac::MAC_RESTING);
  clickCompartment(8, 8);
  tree().topLevelItem(1)->setCheckState(0, Qt::Checked);
  settle();
  ASSERT_NE(_window->_trackedAgentId, -1);
  QSignalSpy enabled(_window.get(), &GLWindow::enableSliceSelection);
  _window->selectCell(8, 8);
  EXPECT_EQ(_window->_trackedAgentId, -1);
  EXPECT_TRUE(tree().isHidden());
  EXPECT_EQ(enabled.count(), 1);
  // Closed by the user, the window comes back with the next selection.
  _window->selectCell(9, 9);
  EXPECT_TRUE(tree().isVisible());
  tree().close();
  _window->selectCell(10, 10);
  EXPECT_TRUE(tree().isVisible());
}

TEST_F(AgentInfoTest, ExpandedSectionsStayExpandedByIndex)
{
  addMac(Pos2D(3, 3), 0, Mac::MAC_RESTING);
  addTgam(Pos2D(3, 3), 1);
  _window->selectCell(3, 3);
  ASSERT_EQ(tree().topLevelItemCount(), 3);
  EXPECT_FALSE(tree().topLevelItem(1)->isExpanded()) << "a new index starts collapsed";
  tree().topLevelItem(1)->setExpanded(true);
  // The refresh fills the tree anew, so the expanded state must be carried over. It goes by
  // position, so whichever agent is listed second afterwards is the one shown expanded.
  _window->updateSelectedCellStats();
  EXPECT_FALSE(tree().topLevelItem(0)->isExpanded());
  EXPECT_TRUE(tree().topLevelItem(1)->isExpanded());
  EXPECT_FALSE(tree().topLevelItem(2)->isExpanded());
}

TEST_F(AgentLayerTest, SelectionMovesWrapAroundTheGrid)
{
  build(10);
  QSignalSpy moves(_window.get(), &GLWindow::updateSelection);
  window().moveSelectionUp();
  window().moveSelectionLeft();
  EXPECT_EQ(moves.count(), 0) << "no selection, no move";
  // The corner row 9, column 0 of a 10 x 10 grid makes two of the four moves cross an edge. Up
  // adds 1 to the row, so 9 becomes 0; left takes 1 from the column, so 0 becomes 9.
  window()._selectedRow = 9;
  window()._selectedCol = 0;
  struct Case
  {
    void (GLWindow::*move)();
    int row, col;
  };
  for (const Case& c : {Case{&GLWindow::moveSelectionUp, 0, 0}, Case{&GLWindow::moveSelectionLeft, 9, 9},
                        Case{&GLWindow::moveSelectionDown, 8, 0}, Case{&GLWindow::moveSelectionRight, 9, 1}})
  {
    // The moves only announce the new place. Every expected result counts from (9, 0), so the
    // stored selection must not change between cases.
    moves.clear();
    (window().*c.move)();
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.at(0).at(0).toInt(), c.row);
    EXPECT_EQ(moves.at(0).at(1).toInt(), c.col);
  }
}

TEST_F(AgentLayerTest, InformationIsReadOnlyUnderTheDisplayLock)
{
  // The simulation thread replaces the display copy under this lock: the
  // tree, the overlay and the tracking must read nothing without it.
  build(10);
  // The window was built on the scene's pointer, so it has to go before the scene is replaced.
  _window.reset();
  _scene = std::make_unique<LockWatchingScene>(*_itfc);
  const auto& scene = static_cast<const LockWatchingScene&>(*_scene);
  _window = std::make_unique<GLWindow>(_scene.get(), 512, 512);
  // Printing the time makes a frame read getDisplayTime() as well, which brings that read under
  // the check.
  _window->_printTime = true;
  QObject::connect(_window.get(), &GLWindow::updateSelection, _window.get(), &GLWindow::selectCell);
  HandMac* mac = addMac(Pos2D(4, 4), 0, Mac::MAC_RESTING);

  _window->selectCell(4, 4);
  frame();
  QTreeWidget& tree = *_window->_pAgentInfoTree;
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  tree.topLevelItem(1)->setCheckState(0, Qt::Checked);
  // The agent is moved between two frames, so that the second one goes through the search for the
  // tracked agent as well as the plain refresh.
  grid().setAgent(Pos2D(4, 4), 0, nullptr);
  mac->setPosition(Pos2D(5, 4));
  grid().setAgent(Pos2D(5, 4), 0, mac);
  frame();
  EXPECT_EQ(_window->_selectedRow, 5) << "the tracked agent was followed";

  // Without any reads the next check would pass without having tested anything.
  EXPECT_GT(scene._reads, 0);
  EXPECT_EQ(scene._unguardedReads, 0);
  EXPECT_GE(scene._deepest, 2) << "the refresh takes the lock again while it holds it";
  EXPECT_EQ(scene._depth, 0) << "every lock is let go";
}
