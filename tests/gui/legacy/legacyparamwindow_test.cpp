// The legacy parameter editor as a person uses it: a shown window over the
// live set read from simulation/params.xml, the bool row edited through its
// combo box, Save and Load in the three file forms through their real
// dialogs.
#include "gui/editabletreeitem.h"
#include "gui/paramlocks.h"
#include "gui/paramwindow.h"
#include "legacy/params/infohandler.h"
#include "legacy/params/jsonhandler.h"
#include "model/params/lungparams.h"
#include "model/params/paramfileforms.h"
#include "model/params/params.h"
#include "model/params/xmlhandler.h"
#include "model/params/zereparam.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/guitest.h"
#include "tests/gui/paramtreeinput.h"
#include "tests/model/params/paramfiletestsupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using boost::property_tree::ptree;
using paramfiletest::readBytes;
using paramfiletest::shippedFileName;
using paramfiletest::shippedTree;
using paramtree::indexAt;

namespace
{
const Pos2D DIM(100, 100);
const QString XML_FILTER = QStringLiteral("XML Files (*.xml)");
const QString JSON_FILTER = QStringLiteral("JSON Files (*.json)");
const QString INFO_FILTER = QStringLiteral("INFO Files (*.info)");

// The simulation's two locks as real mutexes; a step on another thread
// holds the model lock, and the window's wait for it is seen.
class StepLocks : public ParamLocks
{
public:
  void lock() const override { _display.lock(); }
  void unlock() const override { _display.unlock(); }
  void lockModel() const override
  {
    {
      std::lock_guard<std::mutex> guard(_state);
      _waiting = true;
    }
    _waitingChanged.notify_all();
    _model.lock();
  }
  void unlockModel() const override { _model.unlock(); }
  Pos2D getGridSize() const override { return DIM; }

  // Runs step while holding the model lock, from when it is taken until
  // the window waits for it (or 10 s have passed).
  std::thread stepUntilTheWindowWaits(std::function<void()> step)
  {
    std::atomic<bool> held(false);
    std::thread thread(
        [this, step, &held]
        {
      std::lock_guard<std::recursive_mutex> model(_model);
      held = true;
      std::unique_lock<std::mutex> state(_state);
      _waitingChanged.wait_for(state, std::chrono::seconds(10), [this] { return _waiting; });
      step();
    });
    while (!held)
      std::this_thread::yield();
    return thread;
  }

private:
  mutable std::recursive_mutex _display;
  mutable std::recursive_mutex _model;
  mutable std::mutex _state;
  mutable std::condition_variable _waitingChanged;
  mutable bool _waiting = false;
};

std::string tempFolder(const char* name)
{
  const fs::path dir = fs::temp_directory_path() / ("yb-legacyparams-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string writeFileNamed(const std::string& dir, const std::string& name, const std::string& text)
{
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

ptree readWith(const ParamFileHandler& handler, const std::string& fileName)
{
  std::ifstream in(fileName);
  ptree tree;
  handler.read(in, tree);
  return tree;
}

// The shipped set in the JSON or INFO layout (each parameter a key of its
// own, as the save walk puts it), the initial placements kept as they are.
std::string shippedIn(ParamFileHandler& handler, const std::function<void(ptree&)>& change = {})
{
  Params set(DIM);
  std::ifstream in(shippedFileName());
  XMLHandler xml("YB");
  ptree read;
  EXPECT_TRUE(loadParamFile(in, read, set, xml));
  ptree keyed;
  handler._pTree = &keyed;
  handler._status = PARAM_OK;
  static_cast<const Params&>(set).visitProperties(handler);
  // Without the text between the elements, which JSON cannot hold.
  ptree trimmed;
  boost::property_tree::read_xml(shippedFileName(), trimmed,
                                 boost::property_tree::xml_parser::trim_whitespace |
                                     boost::property_tree::xml_parser::no_comments);
  keyed.put_child("YB.Init", trimmed.get_child("YB.Init"));
  if (change)
    change(keyed);
  std::ostringstream out;
  handler.write(out, keyed);
  return out.str();
}

// The shipped XML file with one value replaced (key below "YB.").
std::string shippedXmlWith(const std::string& key, const std::string& value)
{
  ptree tree = shippedTree();
  tree.put("YB." + key, value);
  return paramfiletest::writeTree(tree);
}

class LegacyParamWindowTest : public GuiTest
{
protected:
  void SetUp() override
  {
    Params& live = *ZereParam::getInstance(DIM);
    _saved = std::make_unique<Params>(DIM);
    *_saved = live;
    std::ifstream in(shippedFileName());
    XMLHandler handler("YB");
    ASSERT_TRUE(loadParamFile(in, _tree, live, handler));
    _window = std::make_unique<ParamWindow>(_locks, &live, _tree);
    showAndExpose(*_window);
    _view = child<QTreeView>(*_window, "treeView");
  }

  void TearDown() override
  {
    _window.reset();
    GuiTest::TearDown();
    *ZereParam::getInstance() = *_saved;
  }

  static Params& live() { return *ZereParam::getInstance(); }
  const QStandardItemModel& model() const { return static_cast<const QStandardItemModel&>(*_view->model()); }
  QModelIndex valueIndex(const QString& path) const
  {
    const QModelIndex name = indexAt(model(), path);
    EXPECT_TRUE(name.isValid()) << path.toStdString();
    return name.sibling(name.row(), 1);
  }

  void clickSave() { QTest::mouseClick(child<QPushButton>(*_window, "pushButtonSave"), Qt::LeftButton); }
  void clickLoad() { QTest::mouseClick(child<QPushButton>(*_window, "pushButtonLoad"), Qt::LeftButton); }

  // Saves under filter to name; the boxes shown.
  std::vector<DialogScript::Box> save(const QString& filter, const std::string& name)
  {
    DialogScript dialogs;
    dialogs.chooseFileUnderFilter(QString::fromStdString(name), filter);
    clickSave();
    return dialogs.boxes();
  }
  std::vector<DialogScript::Box> load(const QString& filter, const std::string& name)
  {
    DialogScript dialogs;
    dialogs.chooseFileUnderFilter(QString::fromStdString(name), filter);
    clickLoad();
    return dialogs.boxes();
  }

  // The file read back with handler: it loads to the live set; the tree read.
  ptree readBackAsTheLiveSet(ParamFileHandler& handler, const std::string& file)
  {
    Params reread(DIM);
    std::ifstream in(file);
    ptree tree;
    EXPECT_TRUE(loadParamFile(in, tree, reread, handler));
    paramfiletest::expectSameSet(reread, live());
    return tree;
  }

  std::unique_ptr<Params> _saved;
  ptree _tree;
  StepLocks _locks;
  std::unique_ptr<ParamWindow> _window;
  QTreeView* _view = nullptr;
};

TEST_F(LegacyParamWindowTest, TheSwitchIsTheLastRootRowEditedAsFalseOrTrue)
{
  const int last = model().rowCount() - 1;
  const QModelIndex name = model().index(last, 0);
  EXPECT_EQ(name.data().toString(), "lowerDiffGran");
  EXPECT_EQ(name.sibling(last, 3).data().toString(),
            "Enable option for restricted diffusion in high cell density areas");
  QStandardItem* item = model().item(last, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->type(), 1001);
  EXPECT_TRUE(item->isEditable());
  EXPECT_EQ(item->data(Qt::DisplayRole).toString(), "false");
  ASSERT_FALSE(live()._lowerDiffGran);

  // The cell's editor offers the two words; choosing "true" stores it at once.
  auto* combo = qobject_cast<QComboBox*>(paramtree::openEditor(*_view, name.sibling(last, 1)));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "false");
  EXPECT_EQ(combo->itemText(1), "true");
  EXPECT_EQ(combo->currentIndex(), 0);
  saveScreenshot(_window->grab().toImage(), "legacy-paramwindow-bool");
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Return);
  settle();
  EXPECT_TRUE(live()._lowerDiffGran);
  EXPECT_EQ(model().item(last, 1)->data(Qt::DisplayRole).toString(), "true");
  // An edit is not a value from a file: a Save still leaves it out.
  EXPECT_FALSE(live()._lowerDiffGran_desc._fromFile);

  // A clone shows the value and writes the same live flag.
  std::unique_ptr<QStandardItem> clone(model().item(last, 1)->clone());
  EXPECT_EQ(clone->type(), 1001);
  EXPECT_EQ(clone->data(Qt::DisplayRole).toString(), "true");
  clone->setData(false, Qt::EditRole);
  EXPECT_FALSE(live()._lowerDiffGran);
}

TEST_F(LegacyParamWindowTest, SaveWritesTheFormOfTheChosenFilterUnderItsEnding)
{
  const std::string dir = tempFolder("forms");
  // INFO under a name ending in .json: an INFO file, named so that start-up
  // reads it as one.
  const std::string info = dir + "/p.json.info";
  EXPECT_TRUE(save(INFO_FILTER, dir + "/p.json").empty());
  ASSERT_TRUE(fs::exists(info));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // The kept tree with the live set put at the INFO keys (and taken out of
  // the attributes), in INFO form.
  ptree expected = shippedTree();
  INFOHandler form("YB");
  form._pTree = &expected;
  static_cast<const Params&>(live()).visitProperties(form);
  std::ostringstream text;
  form.write(text, expected);
  EXPECT_EQ(readBytes(info), text.str());
  EXPECT_THROW(readWith(XMLHandler("YB"), info), std::exception);

  // Right after start-up only what the start-up file named is written: the
  // switch has a value but came from no file.
  const std::string xml = dir + "/p.xml";
  EXPECT_TRUE(save(XML_FILTER, xml).empty());
  const ptree written = readWith(XMLHandler("YB"), xml);
  XMLHandler keys("YB");
  for (std::size_t i = 0; i < Params::rowCount(); ++i)
  {
    const Params::ParamRow& row = Params::row(i);
    const std::string key = keys.getFullPath("YB", row.name, Params::make_path(row.group));
    EXPECT_EQ(static_cast<bool>(written.get_child_optional(key)),
              static_cast<bool>(shippedTree().get_child_optional(key)))
        << key;
  }
  EXPECT_FALSE(written.get_child_optional("YB.<xmlattr>.lowerDiffGran"));
}

TEST_F(LegacyParamWindowTest, ALoadedJsonFileIsSavedAsXmlWithTheXmlFilter)
{
  const std::string dir = tempFolder("json-to-xml");
  JSONHandler json("YB");
  const std::string in = writeFileNamed(
      dir, "in.json", shippedIn(json, [](ptree& t) { t.put("YB.Core.Mac.movementBonusFactor", "2.5"); }));
  ASSERT_TRUE(load(JSON_FILTER, in).empty());
  EXPECT_EQ(live().Core_Mac_movementBonusFactor, 2.5);

  const std::string out = dir + "/out.xml";
  ASSERT_TRUE(save(XML_FILTER, out).empty());
  EXPECT_EQ(readBytes(out).rfind("<?xml", 0), 0u);
  // The loaded values as the XML form's attributes, and only there (the
  // JSON members were written as empty elements beside them): the file
  // gives back the loaded set.
  const ptree asXml = readWith(XMLHandler("YB"), out);
  EXPECT_FALSE(asXml.get_child_optional("YB.Core.Mac.movementBonusFactor"));
  EXPECT_EQ(asXml.get<std::string>("YB.Core.Mac.<xmlattr>.movementBonusFactor"), "2.5");
  EXPECT_EQ(readBytes(out).find("<movementBonusFactor"), std::string::npos);
  XMLHandler xml("YB");
  readBackAsTheLiveSet(xml, out);
}

TEST_F(LegacyParamWindowTest, EverySaveWritesEachValueOnceInItsFormAndLeavesTheTreeAsRead)
{
  const std::string dir = tempFolder("once");
  ASSERT_TRUE(save(XML_FILTER, dir + "/direct.xml").empty());
  ASSERT_TRUE(save(JSON_FILTER, dir + "/p.json").empty());
  ASSERT_TRUE(save(XML_FILTER, dir + "/after.xml").empty());
  // The JSON form's keys did not reach the later XML save.
  EXPECT_EQ(readBytes(dir + "/after.xml"), readBytes(dir + "/direct.xml"));
  EXPECT_TRUE(_tree == shippedTree());

  ASSERT_TRUE(paramtree::typeInto(*_view, valueIndex("Mtb.Numbers.growthRateIntMtb"), "0.004", Qt::Key_Return));
  ASSERT_TRUE(paramtree::typeInto(*_view, valueIndex("Drugs.INH.degRateConst"), "6e-09", Qt::Key_Return));
  ASSERT_EQ(live().Mtb_Numbers_growthRateIntMtb, 0.004);
  ASSERT_TRUE(save(JSON_FILTER, dir + "/edited.json").empty());
  ASSERT_TRUE(save(XML_FILTER, dir + "/edited.xml").empty());
  ptree expected = shippedTree();
  expected.put("YB.Mtb.Numbers.<xmlattr>.growthRateIntMtb", "0.004");
  expected.put("YB.Drugs.INH.<xmlattr>.degRateConst", "6e-09");
  EXPECT_EQ(readBytes(dir + "/edited.xml"), paramfiletest::writeTree(expected));

  // In JSON every value the file gave is a member of its own and no longer
  // an attribute, except in a drug's records, which the drug record reads
  // as attributes: there both hold the value.
  const std::string text = readBytes(dir + "/edited.json");
  EXPECT_EQ(text.find("\"growthRateIntMtb\""), text.rfind("\"growthRateIntMtb\""));
  const ptree json = readWith(JSONHandler("YB"), dir + "/edited.json");
  EXPECT_EQ(json.get<std::string>("YB.Mtb.Numbers.growthRateIntMtb"), "0.004");
  EXPECT_EQ(json.get<std::string>("YB.Drugs.INH.degRateConst"), "6e-09");
  EXPECT_EQ(json.get<std::string>("YB.Drugs.INH.<xmlattr>.degRateConst"), "6e-09");
  EXPECT_EQ(json.get_child("YB.Drugs.INH.<xmlattr>").size(), shippedTree().get_child("YB.Drugs.INH.<xmlattr>").size());
  const XMLHandler asAttribute("YB");
  int attributesKept = 0;
  for (std::size_t i = 0; i < Params::rowCount(); ++i)
  {
    const Params::ParamRow& row = Params::row(i);
    const std::string path = Params::make_path(row.group);
    const std::string key = json.get<std::string>(JSONHandler("YB").getFullPath("YB", row.name, path), "");
    const std::string attribute = json.get<std::string>(asAttribute.getFullPath("YB", row.name, path), "");
    EXPECT_EQ(key.empty(),
              shippedTree().get_optional<std::string>(asAttribute.getFullPath("YB", row.name, path)) == boost::none)
        << path << "." << row.name;
    const std::string drug = path.substr(path.find('.') + 1);
    const bool drugRecord = (path.rfind("Drugs.", 0) == 0 || path.rfind("DDTS.", 0) == 0) &&
                            shippedTree().get_child_optional("YB.Drugs." + drug);
    if (!attribute.empty())
    {
      EXPECT_TRUE(drugRecord) << path << "." << row.name;
      EXPECT_EQ(attribute, key) << path << "." << row.name;
      ++attributesKept;
    }
  }
  // Of each of the five drugs' records the 32 keys of the table that the
  // shipped file gives (all but caseumUnbindingRateConst), of each delivery
  // record 12.
  EXPECT_EQ(attributesKept, 5 * (32 + 12));
  // The file gives back the live set, and the tree is the one read.
  JSONHandler form("YB");
  readBackAsTheLiveSet(form, dir + "/edited.json");
  EXPECT_TRUE(_tree == shippedTree());
}

TEST_F(LegacyParamWindowTest, ANameWithoutTheEndingOfTheChosenFormGetsIt)
{
  const struct
  {
    QString filter;
    std::string chosen, written;
  } cases[] = {
      {XML_FILTER, "edited", "edited.xml"},
      {JSON_FILTER, "edited", "edited.json"},
      {INFO_FILTER, "edited", "edited.info"},
      {JSON_FILTER, "edited.json", "edited.json"},
      // Start-up's test of the ending is case-sensitive.
      {XML_FILTER, "edited.XML", "edited.XML.xml"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.written);
    const std::string dir = tempFolder("ending");
    EXPECT_TRUE(save(c.filter, dir + "/" + c.chosen).empty());
    ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    ASSERT_TRUE(fs::exists(dir + "/" + c.written));
    // Read in the form its ending names, as start-up reads it.
    const std::string written = dir + "/" + c.written;
    const std::unique_ptr<ParamFileHandler> handler = paramFileHandlerFor(written.substr(written.rfind('.') + 1));
    ASSERT_NE(handler, nullptr);
    readBackAsTheLiveSet(*handler, written);
  }
}

TEST_F(LegacyParamWindowTest, ALoadWarnsOfAGrowthRateGivenAsAFactorAsStartUpDoes)
{
  const std::string name = writeFileNamed(tempFolder("factor"), "factor.xml",
                                          shippedXmlWith("Mtb.Numbers.<xmlattr>.growthRateIntMtb", "1.003"));
  testing::internal::CaptureStderr();
  const std::vector<DialogScript::Box> boxes = load(XML_FILTER, name);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "*** WARNING: Mtb.Numbers.growthRateIntMtb is 1.003: a growth rate is the fraction by "
                           "which the bacteria grow in a time step, not a factor.";
  EXPECT_NE(err.find(line + "\n"), std::string::npos) << err;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Warning");
  EXPECT_EQ(boxes[0].text, QString::fromStdString(line));
  // The run goes on with the value as given.
  EXPECT_EQ(live().Mtb_Numbers_growthRateIntMtb, 1.003);
  EXPECT_EQ(model().itemFromIndex(valueIndex("Mtb.Numbers.growthRateIntMtb"))->text(), "1.003");
}

TEST_F(LegacyParamWindowTest, ACancelDoesNothingAndAnotherFilterIsRefused)
{
  const std::string dir = tempFolder("refused");
  {
    // Each dialog has its own caption and offers the three forms.
    DialogScript dialogs;
    dialogs.cancelFile();
    clickSave();
    dialogs.cancelFile();
    clickLoad();
    EXPECT_TRUE(dialogs.boxes().empty());
    ASSERT_EQ(dialogs.fileDialogsSeen().size(), 2u);
    EXPECT_EQ(dialogs.fileDialogsSeen()[0].title, "Save parameter file");
    EXPECT_EQ(dialogs.fileDialogsSeen()[1].title, "Load parameters");
    for (const DialogScript::FileDialog& d : dialogs.fileDialogsSeen())
      EXPECT_EQ(d.filters, QStringList({XML_FILTER, JSON_FILTER, INFO_FILTER}));
  }
  {
    DialogScript dialogs;
    dialogs.chooseFileWithOtherFilter(QString::fromStdString(dir + "/p.xml"));
    clickSave();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].text, "Invalid format specified");
  }
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(_tree == shippedTree());
}

TEST_F(LegacyParamWindowTest, ATreeReadFromAnIndentedXmlFileIsSavedAsJson)
{
  // The XML reader keeps the layout text between the elements as the value
  // of every element with children; JSON has no place for it.
  ASSERT_FALSE(_tree.get_child("YB").data().empty());
  const std::string dir = tempFolder("xml-to-json");
  const std::string name = dir + "/p.json";
  EXPECT_TRUE(save(JSON_FILTER, name).empty());
  ASSERT_TRUE(fs::exists(name));
  // The attributes and the comments as members of their own.
  const std::string text = readBytes(name);
  EXPECT_NE(text.find("\"<xmlattr>\": {"), std::string::npos);
  EXPECT_NE(text.find("\"<xmlcomment>\": \" The infection starts from one infected macrophage at the grid centre. \""),
            std::string::npos);
  // Read back, the file gives the live set, and the model's initial
  // placements as the XML file had them.
  JSONHandler json("YB");
  const ptree tree = readBackAsTheLiveSet(json, name);
  EXPECT_EQ(tree.get<std::string>("YB.Init.Mac.<xmlattr>.pos", ""),
            _tree.get<std::string>("YB.Init.Mac.<xmlattr>.pos"));
}

TEST_F(LegacyParamWindowTest, ASaveTheJsonWriterRefusesShowsWhyAndChangesNothing)
{
  // Text beside the elements of a group, as in <Core>a note<Mac .../></Core>,
  // has no JSON form.
  _tree.put("YB.Core", "a note");
  const ptree before = _tree;
  const std::string dir = tempFolder("json-refused");
  const std::string name = dir + "/p.json";
  testing::internal::CaptureStderr();
  const std::vector<DialogScript::Box> boxes = save(JSON_FILTER, name);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string reason = "<unspecified file>: ptree contains data that cannot be represented in JSON format";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].text, QString::fromStdString("Unable to save file:\n" + name + "\n" + reason));
  EXPECT_EQ(err, reason + "\n");
  EXPECT_TRUE(fs::is_empty(dir));
  // The window's tree is as it was: a later XML save carries none of the
  // keys the JSON form would have added.
  EXPECT_TRUE(_tree == before);
  EXPECT_TRUE(save(XML_FILTER, dir + "/p.xml").empty());
  const ptree asXml = readWith(XMLHandler("YB"), dir + "/p.xml");
  EXPECT_FALSE(asXml.get_child_optional("YB.Core.Mac.nrIntMtbCInf"));
  EXPECT_EQ(asXml.get<std::string>("YB.Core.Mac.<xmlattr>.nrIntMtbCInf"),
            before.get<std::string>("YB.Core.Mac.<xmlattr>.nrIntMtbCInf"));
}

TEST_F(LegacyParamWindowTest, AFileLackingARequiredParameterChangesNothingInAnyForm)
{
  const std::string dir = tempFolder("lacking");
  JSONHandler json("YB");
  INFOHandler info("YB");
  auto withoutBurst = [](ptree& t) { t.get_child("YB.Core.Mac").erase("nrIntMtbBurstCInf"); };
  ptree xml = shippedTree();
  xml.get_child("YB.Core.Mac.<xmlattr>").erase("nrIntMtbBurstCInf");
  const struct
  {
    QString filter;
    std::string name, text;
  } cases[] = {
      {XML_FILTER, "p.xml", paramfiletest::writeTree(xml)},
      {JSON_FILTER, "p.json", shippedIn(json, withoutBurst)},
      {INFO_FILTER, "p.info", shippedIn(info, withoutBurst)},
  };
  live().Core_Mac_movementBonusFactor = 1.75;  // a live value no file has
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    _view->expand(indexAt(model(), "Core"));
    testing::internal::CaptureStderr();
    const std::vector<DialogScript::Box> boxes = load(c.filter, writeFileNamed(dir, c.name, c.text));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "Unable to load file:\nSee log for details");
    EXPECT_NE(err.find("Invalid or missing parameter: Core.Mac.nrIntMtbBurstCInf"), std::string::npos) << err;
    EXPECT_EQ(live().Core_Mac_movementBonusFactor, 1.75);
    // The rejected file is not kept for a later Save; the tree is rebuilt.
    EXPECT_TRUE(_tree == shippedTree());
    EXPECT_FALSE(_view->isExpanded(indexAt(model(), "Core")));
  }
}

TEST_F(LegacyParamWindowTest, AFileIsReadInTheFormItsEndingNamesAndAFailureNamesTheFile)
{
  const std::string dir = tempFolder("endings");
  JSONHandler json("YB");
  INFOHandler info("YB");
  auto faster = [](ptree& t) { t.put("YB.Core.Mac.movementBonusFactor", "2.5"); };
  const struct
  {
    std::string name;
    std::string text;
    QString filter;
  } read[] = {
      // The dialog's first filter, as a person leaves it.
      {"p.json", shippedIn(json, faster), XML_FILTER},
      {"p.info", shippedIn(info, faster), JSON_FILTER},
      {"p.xml", shippedXmlWith("Core.Mac.<xmlattr>.movementBonusFactor", "2.5"), INFO_FILTER},
      // No form's ending: the filter's form.
      {"p.txt", shippedIn(json, faster), JSON_FILTER},
  };
  for (const auto& c : read)
  {
    SCOPED_TRACE(c.name);
    live().Core_Mac_movementBonusFactor = 1.75;
    EXPECT_TRUE(load(c.filter, writeFileNamed(dir, c.name, c.text)).empty());
    EXPECT_EQ(live().Core_Mac_movementBonusFactor, 2.5);
  }

  // A refused file leaves the tree of the last one read.
  const ptree before = _tree;
  const struct
  {
    std::string name;
    std::string text;
    QString filter;
    std::string reason;  // after the file's name and the reader's line
  } refused[] = {
      {"syntax.json", "{\n  \"YB\": {\n    \"Core\" 1\n  }\n}\n", JSON_FILTER, "line 3: expected ':'"},
      // An XML text under a name ending in .json is JSON to start-up too.
      {"xml.json", readBytes(shippedFileName()), XML_FILTER, "line 1: expected value"},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.name);
    const std::string name = writeFileNamed(dir, c.name, c.text);
    const std::vector<DialogScript::Box> boxes = load(c.filter, name);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text,
              QString::fromStdString("Unable to load file:\nCannot read parameter file '" + name + "': " + c.reason));
    EXPECT_EQ(live().Core_Mac_movementBonusFactor, 2.5);
    EXPECT_TRUE(_tree == before);
  }
}

TEST_F(LegacyParamWindowTest, LoadWhileAStepRunsChangesTheValuesOnlyAfterIt)
{
  const std::string dir = tempFolder("running");
  JSONHandler json("YB");
  const std::string name =
      writeFileNamed(dir, "p.json", shippedIn(json, [](ptree& t) { t.put("YB.Core.Mac.movementBonusFactor", "3"); }));
  const double before = live().Core_Mac_movementBonusFactor;
  double seenByTheStep = -1;
  std::thread step = _locks.stepUntilTheWindowWaits([&] { seenByTheStep = live().Core_Mac_movementBonusFactor; });
  const std::vector<DialogScript::Box> boxes = load(JSON_FILTER, name);
  step.join();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(seenByTheStep, before);
  EXPECT_EQ(live().Core_Mac_movementBonusFactor, 3.0);
}
}  // namespace
