// The parameter editor as a person uses it: a shown window over the live
// parameter set read from simulation/params.xml, value cells typed into,
// Save and Load through their real dialogs.
#include "app/run/simulation.h"
#include "app/run/simulationparamlocks.h"
#include "gui/paramwindow.h"
#include "model/params/lungparams.h"
#include "model/params/params.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"
#include "tests/app/programrun.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/guitest.h"
#include "tests/gui/paramtreeinput.h"
#include "tests/model/params/paramfiletestsupport.h"
#include "tests/support/filesizelimit.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <boost/property_tree/detail/file_parser_error.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using boost::property_tree::ptree;
using paramfiletest::expectSameSet;
using paramfiletest::readBytes;
using paramfiletest::shippedFileName;
using paramfiletest::shippedTree;
using paramtree::indexAt;
using paramtree::walk;

namespace
{
// The simulation, the parameter sets and RecordingLocks::getGridSize share this grid size, so the
// sets compared and assigned here are built alike.
const Pos2D DIM(100, 100);

// The simulation thread object the editor locks; never started, never
// destroyed (as in the program, which keeps it to the end).
Simulation& simulation()
{
  static Simulation* sim = new Simulation(DIM, 2, false, false, false, false, false, StatsSampleCounts{10, 10, 10});
  return *sim;
}

// Records each lock and unlock with the watched value at that moment.
class RecordingLocks : public ParamLocks
{
public:
  // Keeps a reference to the watched value, not a copy, so an event shows what the live set holds
  // at that call. The value must outlive this object.
  explicit RecordingLocks(const double& watched) : _watched(watched) {}
  void lock() const override { record("display+"); }
  void unlock() const override { record("display-"); }
  void lockModel() const override { record("model+"); }
  void unlockModel() const override { record("model-"); }
  Pos2D getGridSize() const override { return DIM; }
  // Mutable because the lock methods that append to it are const overrides.
  mutable std::vector<std::string> events;

private:
  void record(const char* what) const
  {
    // Default stream formatting keeps at most six significant digits, so 0.5 is recorded as "0.5";
    // an expected event has to be formatted the same way.
    std::ostringstream s;
    s << what << " " << _watched;
    events.push_back(s.str());
  }
  const double& _watched;
};

std::string tempFolder(const char* name)
{
  // The process id keeps two test processes apart. Clearing the folder first gives each call an
  // empty one, which the tests that count directory entries rely on.
  const fs::path dir = fs::temp_directory_path() / ("yb-paramwindow-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// The shipped file with some attributes replaced ("Core.Mac" "movementBonusFactor" "0.5").
std::string shippedWith(const std::vector<std::array<const char*, 3>>& changes)
{
  ptree tree = shippedTree();
  // The example above sets the attribute movementBonusFactor of the element YB.Core.Mac. put
  // overwrites a value that exists and adds one that does not.
  for (const auto& c : changes)
    tree.put(std::string("YB.") + c[0] + ".<xmlattr>." + c[1], c[2]);
  return paramfiletest::writeTree(tree);
}

std::string writeFileNamed(const std::string& dir, const std::string& name, const std::string& text)
{
  const std::string path = dir + "/" + name;
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Standard error without the lines Qt's own logging may add (the X
// connection's).
std::string withoutQtLines(const std::string& text)
{
  std::istringstream in(text);
  std::string kept;
  // Searching from position 0 backwards matches a prefix alone: a line starting with "qt." goes,
  // one with "qt." further on stays. Kept lines get back the newline that getline took off, so a
  // last line without one gains it.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("qt.", 0) != 0)
      kept += line + "\n";
  return kept;
}

// The set of the shipped parameter file, read once.
const Params& shippedSet()
{
  // Initialised by the lambda on the first call and never deleted, so the reference stays valid to
  // the end of the program. Should the file be refused, the failure is recorded in the test that
  // called first.
  static const Params* set = []
  {
    auto* p = new Params(DIM);
    std::ifstream in(shippedFileName());
    XMLHandler handler("YB");
    ptree tree;
    if (!loadParamFile(in, tree, *p, handler))
      ADD_FAILURE() << "the shipped file is not accepted";
    return p;
  }();
  return *set;
}

// Gives each test a shown window over the process-wide live set, freshly filled from the shipped
// file. The earlier values are put back afterwards, so a test's edits do not reach the next one.
class ParamWindowTest : public GuiTest
{
protected:
  void SetUp() override
  {
    Params& live = *ZereParam::getInstance(DIM);
    // Copied before the load below overwrites the live set.
    _saved = std::make_unique<Params>(DIM);
    *_saved = live;
    std::ifstream in(shippedFileName());
    XMLHandler handler("YB");
    // Fills two things at once: _tree with the file as read and the live set with its values. The
    // window needs both. A failure here skips the test body, and TearDown copes with the missing
    // window, as resetting a null pointer does nothing.
    ASSERT_TRUE(loadParamFile(in, _tree, live, handler));
    _locks = std::make_unique<SimulationParamLocks>(simulation());
    _window = std::make_unique<ParamWindow>(*_locks, &live, _tree);
    showAndExpose(*_window);
    _view = child<QTreeView>(*_window, "treeView");
  }

  void TearDown() override
  {
    // The window goes first, while the tree and locks it uses still exist and before the live
    // values change under its cells.
    _window.reset();
    GuiTest::TearDown();
    *ZereParam::getInstance() = *_saved;
  }

  static Params& live() { return *ZereParam::getInstance(); }
  const QAbstractItemModel& model() const { return *_view->model(); }

  QModelIndex valueIndex(const QString& path) const
  {
    const QModelIndex name = indexAt(model(), path);
    // Does not end the test: for an unknown path the failure is recorded and the sibling of an
    // invalid index is invalid too, so callers go on without a cell.
    EXPECT_TRUE(name.isValid()) << path.toStdString();
    return name.sibling(name.row(), 1);
  }

  // Opens the value cell's editor with a double click, as a person would,
  // and returns it (the focused widget).
  QWidget* openEditor(const QString& path) { return paramtree::openEditor(*_view, valueIndex(path)); }

  // Types text into the value cell of path, replacing what it showed, and
  // ends with key (Return commits, Escape cancels).
  void typeInto(const QString& path, const QString& text, Qt::Key key = Qt::Key_Return)
  {
    // A failed assertion returns from this helper alone; the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE(paramtree::typeInto(*_view, valueIndex(path), text, key))
        << "no editor opened on " << path.toStdString();
  }

  QString cellText(const QString& path) const { return valueIndex(path).data().toString(); }

  void clickSave() { QTest::mouseClick(child<QPushButton>(*_window, "pushButtonSave"), Qt::LeftButton); }
  void clickLoad() { QTest::mouseClick(child<QPushButton>(*_window, "pushButtonLoad"), Qt::LeftButton); }

  bool anyExpanded() const
  {
    bool expanded = false;
    // Once one index is found expanded the flag stays true, though the walk still goes on to the
    // end.
    walk(model(), QModelIndex(), [&](const QModelIndex& i) { expanded = expanded || _view->isExpanded(i); });
    return expanded;
  }

  std::unique_ptr<Params> _saved;
  // The read file as the window keeps it: Save starts from it, an accepted Load replaces its
  // content and a refused one leaves it alone.
  ptree _tree;
  std::unique_ptr<SimulationParamLocks> _locks;
  // Declared after the tree and the locks it refers to, so it is destroyed before them.
  std::unique_ptr<ParamWindow> _window;
  // Belongs to the shown window. A test that opens a window of its own must point this at the new
  // tree before it uses the cell helpers.
  QTreeView* _view = nullptr;
};

TEST_F(ParamWindowTest, ShowsEveryParameterUnderItsPathWithOnlyValuesEditable)
{
  EXPECT_EQ(_window->windowTitle(), "Parameter Window");
  EXPECT_EQ(_window->objectName(), "ParamWindow");
  EXPECT_EQ(_window->size(), QSize(736, 300));
  EXPECT_EQ(child<QPushButton>(*_window, "pushButtonSave")->text(), "Save");
  EXPECT_EQ(child<QPushButton>(*_window, "pushButtonLoad")->text(), "Load");
  QStringList headers;
  for (int c = 0; c < model().columnCount(); ++c)
    headers << model().headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"Name", "Value", "Units", "Description"}));

  QStringList top;
  for (int row = 0; row < model().rowCount(); ++row)
    top << model().index(row, 0).data().toString();
  EXPECT_EQ(
      top, QStringList({"mtbStopppingTimeStep", "mtbStoppingThreshold", "mtbStopppingTimeStep2",
                        "mtbStoppingThreshold2", "areaCellDensityStopppingTimeStep", "areaCellDensityStoppingThreshold",
                        "areaCellDensityStopppingTimeStep2", "areaCellDensityStoppingThreshold2", "Mtb", "Fba", "Core",
                        "Molecular", "Mod", "Drugs", "DDTS", "MacPheno", "Recruit", "TgamInd", "NFkB"}))
      << top.join(", ").toStdString();

  // Only the value cells (items of type 1001) can be edited; one per parameter.
  const auto& items = static_cast<const QStandardItemModel&>(model());
  int values = 0;
  walk(model(), QModelIndex(),
       [&](const QModelIndex& i)
       {
    // itemFromIndex would create an item for an empty cell, so the cell is fetched through its
    // parent instead. A top-level cell has an invalid parent index, which has no item, hence the
    // invisible root.
    const QStandardItem* parent = i.parent().isValid() ? items.itemFromIndex(i.parent()) : items.invisibleRootItem();
    const QStandardItem* item = parent->child(i.row(), i.column());
    if (item == nullptr)
      return;  // the empty cells beside a path node
    const bool isValue = item->type() == QStandardItem::UserType + 1;
    values += isValue ? 1 : 0;
    EXPECT_EQ(isValue, i.column() == 1) << i.data().toString().toStdString();
    EXPECT_EQ(item->isEditable(), isValue) << i.data().toString().toStdString();
  });
  // One value cell for each row of the table, so a parameter missing from the tree or shown twice
  // changes the count.
  EXPECT_EQ(values, static_cast<int>(Params::rowCount()));
  EXPECT_FALSE(anyExpanded());
  // Nothing to edit beside a path node or in a name.
  EXPECT_EQ(openEditor("Mtb"), nullptr);

  // Units and description beside the value, as the table gives them.
  const QModelIndex name = indexAt(model(), "Mtb.Numbers.growthRateIntMtb");
  EXPECT_EQ(name.sibling(name.row(), 3).data().toString(), "Fractional growth rate of intracellular bacteria");
  EXPECT_DOUBLE_EQ(name.sibling(name.row(), 1).data().toDouble(), live().Mtb_Numbers_growthRateIntMtb);
}

TEST_F(ParamWindowTest, NodesAndRowsFollowTheTableOrder)
{
  // A path node comes where the table first reaches it, among the rows of
  // its level: the walk of the tree meets every parameter's path in the
  // order of first appearance in the table.
  QStringList firstSeen;
  for (std::size_t i = 0; i < Params::rowCount(); ++i)
  {
    const QString path = QString::fromLatin1(Params::make_path(Params::row(i).group).c_str());
    // Reduces a table row to its top-level name: a path "Mtb.Numbers" counts as "Mtb", and a row
    // with an empty path counts under its own name.
    const QString top = path.isEmpty() ? QString::fromLatin1(Params::row(i).name) : path.section('.', 0, 0);
    // Later rows of the same node are dropped, so a node takes the place of its first row even if
    // its group comes up again further down.
    if (!firstSeen.contains(top))
      firstSeen << top;
  }
  QStringList top;
  for (int row = 0; row < model().rowCount(); ++row)
    top << model().index(row, 0).data().toString();
  EXPECT_EQ(top, firstSeen);
}

TEST_F(ParamWindowTest, AnEditWithinTheRangeChangesTheLiveValueAtOnce)
{
  const QString path = "Mtb.Numbers.growthRateIntMtb";
  // A value inside the range [0, 1] and then both ends, which belong to it. The numbers are exact
  // in binary, so they can be compared for equality, and the cell must show them as typed: "1",
  // not "1.0".
  const struct
  {
    const char* typed;
    double live;
  } accepted[] = {{"0.5", 0.5}, {"1", 1.0}, {"0", 0.0}};
  for (const auto& c : accepted)
  {
    // A new script for each value, so a warning is counted against the edit that raised it.
    DialogScript dialogs;
    typeInto(path, c.typed);
    EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, c.live) << c.typed;
    EXPECT_EQ(cellText(path), c.typed);
    EXPECT_TRUE(dialogs.boxes().empty()) << c.typed;
  }
}

TEST_F(ParamWindowTest, AValueOutsideTheRangeIsRefusedWithTheWarning)
{
  const QString path = "Mtb.Numbers.growthRateIntMtb";
  // An accepted edit comes first, so that the value kept below is the last edit and not the one
  // from the file.
  typeInto(path, "0.5");
  {
    DialogScript dialogs;
    typeInto(path, "1.5");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Invalid parameter");
    EXPECT_EQ(dialogs.boxes()[0].text, "Parameter growthRateIntMtb value of 1.5 is out of range [0, 1]");
  }
  EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, 0.5);
  EXPECT_EQ(cellText(path), "0.5");

  // Escape leaves the editor without a change.
  typeInto(path, "0.75", Qt::Key_Escape);
  // 0.75 lies within the range, so the key alone kept it out of the live set.
  EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, 0.5);
  EXPECT_EQ(cellText(path), "0.5");
}

TEST_F(ParamWindowTest, AParameterWithoutARangeTakesAnyValue)
{
  DialogScript dialogs;
  // Negative and far from zero, to show that no bound is assumed where the table gives none; the
  // .5 is exact in binary, so equality holds.
  typeInto("Mtb.growthExtMtbBound", "-12345.5");
  EXPECT_EQ(live().Mtb_growthExtMtbBound, -12345.5);
  typeInto("mtbStopppingTimeStep", "-7");
  EXPECT_EQ(live()._mtbStopppingTimeStep, -7);
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ParamWindowTest, ANegativeValueForAnUnsignedParameterIsRefused)
{
  // Read from the live set rather than written as a number, so the test does not depend on what
  // the shipped file gives.
  const unsigned int before = live().DDTS_maxAgentsPerCell;
  const QString path = "DDTS.maxAgentsPerCell";
  ASSERT_TRUE(indexAt(model(), path).isValid());
  {
    DialogScript dialogs;
    // Converted to a 32-bit unsigned int, -1 would become 4294967295, the upper end of the range,
    // and pass. The refusal therefore depends on judging the number before that conversion.
    typeInto(path, "-1");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, "Parameter maxAgentsPerCell value of -1 is out of range [0, 4294967295]");
  }
  EXPECT_EQ(live().DDTS_maxAgentsPerCell, before);
  EXPECT_EQ(cellText(path), QString::number(before));

  DialogScript dialogs;
  // The same cell takes a valid number after the refusal, so the refused text has not left it
  // stuck.
  typeInto(path, "7");
  EXPECT_EQ(live().DDTS_maxAgentsPerCell, 7u);
  EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ParamWindowTest, AnAcceptedEditIsStoredUnderBothLocksDisplayFirst)
{
  // Watches the live field itself, so the number in an event tells on which side of the store the
  // call fell. Declared before the window, which uses it until its own destruction.
  RecordingLocks locks(live().Mtb_Numbers_growthRateIntMtb);
  ParamWindow window(locks, &live(), _tree);
  // From here on _window is null, so clickSave and clickLoad cannot be used; the cell helpers work
  // again once _view points at the new tree.
  _window.reset();
  showAndExpose(window);
  _view = child<QTreeView>(window, "treeView");
  // Building the tree stores nothing.
  EXPECT_TRUE(locks.events.empty());
  const double before = live().Mtb_Numbers_growthRateIntMtb;
  std::ostringstream old;
  old << before;

  typeInto("Mtb.Numbers.growthRateIntMtb", "0.5");
  // Both locks are taken while the old value stands and released with 0.5 in place, so the store
  // falls between the second and the third event. The display lock is taken first and also
  // released first.
  EXPECT_EQ(locks.events,
            std::vector<std::string>({"display+ " + old.str(), "model+ " + old.str(), "display- 0.5", "model- 0.5"}));
  locks.events.clear();
  {
    DialogScript dialogs;
    typeInto("Mtb.Numbers.growthRateIntMtb", "2");
  }
  // 2 is outside [0, 1] and is refused before either lock is taken.
  EXPECT_TRUE(locks.events.empty());

  // Load copies the whole accepted set under the same two locks, once.
  const std::string name =
      writeFileNamed(tempFolder("locks"), "p.xml", shippedWith({{"Mtb.Numbers", "growthRateIntMtb", "0.25"}}));
  DialogScript dialogs;
  dialogs.chooseFile(QString::fromStdString(name));
  QTest::mouseClick(child<QPushButton>(window, "pushButtonLoad"), Qt::LeftButton);
  EXPECT_TRUE(dialogs.boxes().empty());
  // Four events for a whole set, so the locks are taken once and not per parameter. 0.5 is the
  // edit made above, 0.25 the value in the file.
  EXPECT_EQ(locks.events, std::vector<std::string>({"display+ 0.5", "model+ 0.5", "display- 0.25", "model- 0.25"}));
}

TEST_F(ParamWindowTest, SaveWritesTheEditedValueIntoTheFileItWasReadFrom)
{
  typeInto("Mtb.Numbers.growthRateIntMtb", "0.5");
  const std::string dir = tempFolder("save");
  const std::string name = dir + "/p2.xml";
  {
    DialogScript dialogs;
    dialogs.chooseFile(QString::fromStdString(name));
    clickSave();
    EXPECT_TRUE(dialogs.boxes().empty());
  }
  // Every comment and element of the read file, the edited value at its
  // place, nothing the file did not give.
  ptree expected = shippedTree();
  // The expected file is made without the editor: the shipped tree with one attribute changed,
  // written by the test support's own writer.
  expected.put("YB.Mtb.Numbers.<xmlattr>.growthRateIntMtb", "0.5");
  // Compared as bytes, which fixes layout and order too, and then as parsed trees, which tells a
  // difference in content from one in layout alone.
  EXPECT_EQ(readBytes(name), paramfiletest::writeTree(expected));
  EXPECT_TRUE(paramfiletest::readTree(readBytes(name)) == expected);
}

TEST_F(ParamWindowTest, ANameWithoutTheXmlEndingGetsItAndTheProgramTakesTheFile)
{
  const struct
  {
    std::string chosen, written;
  } cases[] = {
      {"edited", "edited.xml"},
      {"edited.xml", "edited.xml"},
      // The program's test of the ending is case-sensitive.
      {"edited.XML", "edited.XML.xml"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.chosen);
    // Emptied for each case: the first two both end as edited.xml, and a file left there would
    // bring up the question about replacing it.
    const std::string dir = tempFolder("ending");
    {
      DialogScript dialogs;
      dialogs.chooseFile(QString::fromStdString(dir + "/" + c.chosen));
      clickSave();
      EXPECT_TRUE(dialogs.boxes().empty());
    }
    // A single entry, so nothing was written under the chosen name as well and nothing was left
    // beside the file.
    ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    ASSERT_TRUE(fs::exists(dir + "/" + c.written));
    // Runs inside the folder, so the relative name finds the file. With zero timesteps the status
    // turns on the file being accepted, not on a long run.
    const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator",
                                      {c.written, "--script", "--quiet", "--dim", "10", "--timesteps", "0"}, dir);
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

TEST_F(ParamWindowTest, ANameWithoutTheXmlEndingAsksBeforeReplacingTheFileItIsWrittenAs)
{
  const std::string dir = tempFolder("replace");
  {
    // The inner block closes the stream, so the earlier text is on disk before the save meets it.
    std::ofstream earlier(dir + "/edited.xml");
    earlier << "an earlier file";
  }
  DialogScript dialogs;
  dialogs.chooseFile(QString::fromStdString(dir + "/edited"));
  clickSave();
  // The question is the single box, so no error followed it. It names edited.xml, the file to be
  // written, and not the "edited" that was chosen.
  ASSERT_EQ(dialogs.boxes().size(), 1u) << "replaced without asking";
  EXPECT_EQ(dialogs.boxes()[0].text, "edited.xml already exists.\nDo you want to replace it?");
  // Told to replace it, the save writes the parameters there and nowhere else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // The earlier text was no parameter file, so status 0 also shows that its content was replaced.
  const ProgramRun run = runProgram(YB_SIMULATOR_PATH, "simulator",
                                    {"edited.xml", "--script", "--quiet", "--dim", "10", "--timesteps", "0"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(ParamWindowTest, ASaveThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
  // A folder nobody may create files in (permissions do not bind root, the
  // kernel's own folders do).
  std::string dir = "/proc/sys";
  // An effective user id of 0 stays with /proc/sys. Another user gets a folder that can be listed
  // and entered but has no write permission.
  if (::geteuid() != 0)
  {
    dir = tempFolder("readonly");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const QString name = QString::fromStdString(dir + "/p2.xml");
  {
    DialogScript dialogs;
    dialogs.chooseFile(name);
    clickSave();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    // The reason below the name; its last words are the system's.
    const QString text = dialogs.boxes()[0].text;
    EXPECT_TRUE(text.startsWith("Unable to save file:\n" + name + "\nUnable to save parameter file '" + name +
                                "': cannot create a file beside it: "))
        << text.toStdString();
  }
  EXPECT_FALSE(fs::exists(name.toStdString()));
}

TEST_F(ParamWindowTest, AFailedSaveLeavesTheChosenFileAsItWas)
{
  const std::string dir = tempFolder("full");
  const std::string name = writeFileNamed(dir, "params.xml", "the run's own file");
  DialogScript dialogs;
  dialogs.chooseFile(QString::fromStdString(name));
  {
    // The inner block confines the limit to the save, so the checks that follow run without it.
    // "File too large" is the system's text for a write beyond such a limit.
    const FileSizeLimit full(64);
    clickSave();
  }
  // The dialog asks before replacing the file; then the failure's box.
  ASSERT_EQ(dialogs.boxes().size(), 2u);
  EXPECT_EQ(dialogs.boxes()[1].text,
            QString::fromStdString("Unable to save file:\n" + name + "\nUnable to save parameter file '" + name +
                                   "': write failed: File too large"));
  // The failed write must not have touched the chosen file, and the single entry counted next
  // shows that no partial file stays beside it.
  EXPECT_EQ(readBytes(name), "the run's own file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ParamWindowTest, ANameWithAnAccentIsTheFileSavedAndLoaded)
{
  const std::string dir = tempFolder("accent");
  // The accented letters take two bytes each in UTF-8, so a name passed through a different
  // encoding on the way to the system would end up as another file.
  const QString name = QString::fromStdString(dir) + QString::fromUtf8("/param\u00e8tres \u00e9t\u00e9.xml");
  {
    DialogScript dialogs;
    dialogs.chooseFile(name);
    clickSave();
    EXPECT_TRUE(dialogs.boxes().empty());
  }
  EXPECT_TRUE(QFileInfo::exists(name));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // The file was saved with the shipped value. This edit moves the live one away from it, so the
  // load has something to restore.
  typeInto("Mtb.Numbers.growthRateIntMtb", "0.5");
  {
    DialogScript dialogs;
    dialogs.chooseFile(name);
    clickLoad();
    EXPECT_TRUE(dialogs.boxes().empty());
  }
  EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, shippedSet().Mtb_Numbers_growthRateIntMtb);
}

TEST_F(ParamWindowTest, AnotherFilterIsRefusedAndACancelDoesNothing)
{
  for (const bool save : {true, false})
  {
    // A rebuild collapses the tree, so the open node serves as the sign that none took place.
    _view->expand(indexAt(model(), "Mtb"));
    {
      DialogScript dialogs;
      // Save to a new file, Load an existing one (the open dialog takes no other).
      const std::string dir = tempFolder("filter");
      const std::string name = save ? dir + "/p.xml" : writeFileNamed(dir, "p.xml", readBytes(shippedFileName()));
      dialogs.chooseFileWithOtherFilter(QString::fromStdString(name));
      save ? clickSave() : clickLoad();
      ASSERT_EQ(dialogs.boxes().size(), 1u);
      EXPECT_EQ(dialogs.boxes()[0].title, "Error");
      EXPECT_EQ(dialogs.boxes()[0].text, "Invalid format specified");
    }
    {
      DialogScript dialogs;
      dialogs.cancelFile();
      save ? clickSave() : clickLoad();
      EXPECT_TRUE(dialogs.boxes().empty());
      // A file dialog did open, so the absence of boxes comes from the cancel and not from a click
      // that missed the button.
      EXPECT_EQ(dialogs.fileDialogs(), 1);
    }
    // Neither got as far as a rebuild.
    EXPECT_TRUE(_view->isExpanded(indexAt(model(), "Mtb")));
  }
  EXPECT_TRUE(_tree == shippedTree());
}

TEST_F(ParamWindowTest, LoadOfAValidFileReplacesTheLiveValuesAndRebuildsTheTree)
{
  const std::string dir = tempFolder("load");
  const std::string name = writeFileNamed(
      dir, "p.xml",
      shippedWith({{"Mtb.Numbers", "growthRateIntMtb", "0.25"}, {"Core.Mac", "movementBonusFactor", "2.5"}}));
  // The window was given this address, so a load has to write into the same object and not put
  // another in its place.
  Params* const before = &live();
  // Opened so that finding the tree collapsed after the load proves that it was rebuilt.
  _view->expand(indexAt(model(), "Mtb"));
  {
    DialogScript dialogs;
    dialogs.chooseFile(QString::fromStdString(name));
    testing::internal::CaptureStderr();
    clickLoad();
    EXPECT_EQ(withoutQtLines(testing::internal::GetCapturedStderr()), "");
    EXPECT_TRUE(dialogs.boxes().empty());
  }
  EXPECT_EQ(&live(), before);  // overwritten in place
  EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, 0.25);
  EXPECT_EQ(live().Core_Mac_movementBonusFactor, 2.5);
  EXPECT_EQ(cellText("Mtb.Numbers.growthRateIntMtb"), "0.25");
  EXPECT_EQ(cellText("Core.Mac.movementBonusFactor"), "2.5");
  EXPECT_FALSE(anyExpanded());
  // The kept tree now holds the new file, so a later Save starts from that one and not from the
  // shipped file.
  EXPECT_TRUE(_tree == paramfiletest::readTree(readBytes(name)));

  // The value cells point into the live set after the rebuild.
  typeInto("Mtb.Numbers.growthRateIntMtb", "0.125");
  EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, 0.125);
}

TEST_F(ParamWindowTest, ARejectedLoadKeepsTheLiveSetAndTheKeptFile)
{
  const std::string dir = tempFolder("rejected");
  // Messages are compared whole and in order. In the second file 10 against 10 fails because
  // equality is refused too. The fraction 0.5 below 0.6 draws two messages: one on the fractions
  // and one on noGrowthExtMtbCaseated, 4, and growthRateExtMtbCaseated, 5, which the changes do
  // not set themselves.
  const struct
  {
    const char* name;
    std::string text;
    std::string messages;
  } cases[] = {
      {"bonus.xml", shippedWith({{"Core.Mac", "movementBonusFactor", "0.5"}}),
       "The Core Mac movement bonus factor of 0.5 is < 1.0.\n"},
      // Checks 4 and 5 still run after check 3 failed.
      {"inf.xml",
       shippedWith({{"Core.Mac", "nrIntMtbCInf", "10"},
                    {"Core.Mac", "nrIntMtbBurstCInf", "10"},
                    {"Mtb.Numbers", "growthRateExtMtbCaseatedFrac", "0.6"},
                    {"Mtb.Numbers", "noGrowthExtMtbCaseatedFrac", "0.5"}}),
       " nrIntMtbCInf, 10, is >= nrIntMtbBurstCInf, 10\n"
       " noGrowthExtMtbCaseatedFrac, 0.5, is < growthRateExtMtbCaseatedFrac, 0.6\n"
       " noGrowthExtMtbCaseated, 4, is < growthRateExtMtbCaseated, 5\n"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    typeInto("Mtb.Numbers.growthRateIntMtb", "0.5");
    // Taken after the edit, so the comparison below demands that the typed 0.5 survives the
    // refused load along with the other values.
    Params edited(DIM);
    edited = live();
    const std::string name = writeFileNamed(dir, c.name, c.text);
    {
      DialogScript dialogs;
      dialogs.chooseFile(QString::fromStdString(name));
      testing::internal::CaptureStderr();
      clickLoad();
      EXPECT_EQ(withoutQtLines(testing::internal::GetCapturedStderr()), c.messages);
      ASSERT_EQ(dialogs.boxes().size(), 1u);
      EXPECT_EQ(dialogs.boxes()[0].title, "Error");
      EXPECT_EQ(dialogs.boxes()[0].text, "Unable to load file:\nSee log for details");
    }
    expectSameSet(live(), edited);
    EXPECT_EQ(cellText("Mtb.Numbers.growthRateIntMtb"), "0.5");
    // typeInto scrolled to the cell, which opened Mtb and Mtb.Numbers above it. Finding them
    // closed shows that the tree is rebuilt after a refused load as well.
    EXPECT_FALSE(anyExpanded());
    // The rejected file is not kept: a later Save writes the read file's
    // elements with the live values.
    EXPECT_TRUE(_tree == shippedTree());
  }
  const std::string saved = dir + "/after.xml";
  DialogScript dialogs;
  dialogs.chooseFile(QString::fromStdString(saved));
  clickSave();
  // The shipped tree with the typed 0.5 and none of the attributes that the two refused files
  // changed.
  ptree expected = shippedTree();
  expected.put("YB.Mtb.Numbers.<xmlattr>.growthRateIntMtb", "0.5");
  EXPECT_TRUE(paramfiletest::readTree(readBytes(saved)) == expected);
}

TEST_F(ParamWindowTest, AFileThatCannotBeReadIsReportedWithTheReadersText)
{
  const std::string dir = tempFolder("unreadable");
  const std::string broken = writeFileNamed(dir, "broken.xml", "<YB><Core></YB>");
  const std::string gone = writeFileNamed(dir, "gone.xml", readBytes(shippedFileName()));
  // Deeper than the reader's stack holds (it ended in "Segmentation fault").
  std::string levels;
  // The 30000 elements are not closed either, but the expected report is the depth limit of 256,
  // not the missing end tags.
  for (int i = 0; i < 30000; ++i)
    levels += "<a>";
  const std::string deep = writeFileNamed(dir, "deep.xml", "<YB><Unknown>" + levels + "</Unknown></YB>");
  // Become a FIFO (which waited for ever) and a device (read without end)
  // between the dialog's choice and the read.
  const std::string fifo = writeFileNamed(dir, "fifo.xml", readBytes(shippedFileName()));
  const std::string zero = writeFileNamed(dir, "zero.xml", readBytes(shippedFileName()));
  const auto becomeFifo = [&]
  {
    // mkfifo fails on a name that exists, so the regular file has to go first; the same holds for
    // the symbolic link below.
    fs::remove(fifo);
    mkfifo(fifo.c_str(), 0600);
  };
  const auto becomeDevice = [&]
  {
    fs::remove(zero);
    fs::create_symlink("/dev/zero", zero);
  };
  // The reader's own text, with the file and the line.
  std::string parseError;
  // Parses the same broken text to get the parser's line number and message, so the library's
  // wording is not written into the test. Should nothing be thrown, parseError stays empty and the
  // first case fails.
  try
  {
    paramfiletest::readTree("<YB><Core></YB>");
  }
  catch (const boost::property_tree::file_parser_error& e)
  {
    parseError = "Cannot read parameter file '" + broken + "': line " + std::to_string(e.line()) + ": " + e.message();
  }
  const struct
  {
    std::string name;
    // Runs after the dialog has accepted the name and before the file is read; empty where the
    // file stays as it was written.
    std::function<void()> afterAccept;
    QString text;
  } cases[] = {
      {broken, {}, "Unable to load file:\n" + QString::fromStdString(parseError)},
      // The file goes between the dialog's choice and the read.
      {gone, [&] { fs::remove(gone); },
       QString::fromStdString("Unable to load file:\nCannot read parameter file '" + gone +
                              "': No such file or directory")},
      {deep,
       {},
       QString::fromStdString("Unable to load file:\nParameter file '" + deep + "' nests deeper than 256 levels")},
      {fifo, becomeFifo, QString::fromStdString("Unable to load file:\n'" + fifo + "' is not a regular file")},
      {zero, becomeDevice, QString::fromStdString("Unable to load file:\n'" + zero + "' is not a regular file")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    DialogScript dialogs;
    dialogs.chooseFile(QString::fromStdString(c.name), c.afterAccept);
    clickLoad();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].text, c.text);
    // This test makes no edit, so the live set must still equal the shipped one; values taken over
    // from a half-read file would show here.
    expectSameSet(live(), shippedSet());
    EXPECT_TRUE(_tree == shippedTree());
  }
}

TEST_F(ParamWindowTest, TheEditorWithMtbAndNumbersExpanded)
{
  _view->expand(indexAt(model(), "Mtb"));
  _view->expand(indexAt(model(), "Mtb.Numbers"));
  _view->header()->resizeSection(0, 260);
  // Opening nodes moves the rows below them, so the scroll comes last; settle then lets the view
  // finish before the grab and the rectangles taken further down.
  _view->scrollTo(indexAt(model(), "Mtb.maxGrowthBin"), QAbstractItemView::PositionAtTop);
  settle();
  const QImage image = _window->grab().toImage();
  saveScreenshot(image, "paramwindow");
  // Also requires a device pixel ratio of 1 (a ratio of 2 would give 1472 by 600), so the widget
  // coordinates below can be used as image pixels.
  EXPECT_EQ(image.size(), QSize(736, 300));
  // Rows alternate between the base and the alternate colour: two rows in
  // a row show one each.
  const QRect first = _view->visualRect(indexAt(model(), "Mtb.maxGrowthBin"));
  // visualRect counts from the viewport and the image from the window's corner; this origin is the
  // offset between the two.
  const QPoint origin = _view->viewport()->mapTo(_window.get(), QPoint(0, 0));
  const QColor base = _view->palette().color(QPalette::Base);
  const QColor alternate = _view->palette().color(QPalette::AlternateBase);
  // Four pixels in from the right edge of the name column, widened to 260 above, which keeps the
  // sample clear of the text. One row height further down lies the next row.
  const QPoint inFirst = origin + QPoint(first.right() - 4, first.center().y());
  const QPoint inSecond = inFirst + QPoint(0, first.height());
  // Which colour a row gets depends on its place, so the first row decides and the second must
  // show the other. If the first matches neither, the alternate colour is assumed and the check on
  // it fails.
  const bool firstIsBase = pixelNear(image, inFirst.x(), inFirst.y(), base.red(), base.green(), base.blue());
  const QColor one = firstIsBase ? base : alternate;
  const QColor other = firstIsBase ? alternate : base;
  EXPECT_TRUE(pixelNear(image, inFirst.x(), inFirst.y(), one.red(), one.green(), one.blue()));
  EXPECT_TRUE(pixelNear(image, inSecond.x(), inSecond.y(), other.red(), other.green(), other.blue()));
}
}  // namespace
