// The "Statistics" panel as a person sees it: a shown window, rows read
// through the tree found by object name, groups opened by clicks.
#include "gui/stattext.h"
#include "gui/statwidget.h"
#include "gui/statwidgetvisitors.h"
#include "model/engine/stats.h"
#include "tests/gui/guitest.h"
#include "tests/support/statsfill.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The captions in the order the tree must hold them. The fresh-record test compares entry g with
// top-level item g, so a group that moved fails like one that was renamed.
const char* const GROUPS[] = {"Agent State Stats",
                              "Bacteria Stats",
                              "Macrophage Stats",
                              "DCell Stats",
                              "T Cell Stats",
                              "Grid Stats",
                              "Anti-TNF Drug Stats",
                              "Granuloma Stats",
                              "Recruitment Stats",
                              "ODE Agent State Stats",
                              "ODE Stats",
                              "Tcell Exhaustion Stats",
                              "Misc"};

// A row as it stood when the snapshot was taken. The texts are copies; item points into the tree
// and is not owned. It takes part in the comparison, so a row object replaced by another with the
// same texts counts as a change.
struct RowTexts
{
  QTreeWidgetItem* item;
  QString name, value, nameTip, valueTip;
  bool operator==(const RowTexts& o) const
  {
    return item == o.item && name == o.name && value == o.value && nameTip == o.nameTip && valueTip == o.valueTip;
  }
};

// Every row, groups and their fields, in tree order.
std::vector<RowTexts> rowsOf(const QTreeWidget& tree)
{
  std::vector<RowTexts> rows;
  auto add = [&rows](QTreeWidgetItem* r) { rows.push_back({r, r->text(0), r->text(1), r->toolTip(0), r->toolTip(1)}); };
  for (int g = 0; g < tree.topLevelItemCount(); ++g)
  {
    QTreeWidgetItem* group = tree.topLevelItem(g);
    add(group);
    for (int c = 0; c < group->childCount(); ++c)
      add(group->child(c));
  }
  return rows;
}

// Without the recursive flag findItems looks at top-level rows alone, so a field with the same
// caption does not count. A missing or repeated caption gives null.
QTreeWidgetItem* group(const QTreeWidget& tree, const char* name)
{
  const QList<QTreeWidgetItem*> found = tree.findItems(QString::fromLatin1(name), Qt::MatchExactly, 0);
  return found.size() == 1 ? found.front() : nullptr;
}

// Gives the first child with this name, or null, also when the group is missing. Where a name
// occurs more than once in a group, as mtb stat type does in Misc, tests take the later rows by
// index.
QTreeWidgetItem* field(const QTreeWidget& tree, const char* groupName, const char* name)
{
  QTreeWidgetItem* g = group(tree, groupName);
  for (int c = 0; g != nullptr && c < g->childCount(); ++c)
    if (g->child(c)->text(0) == QLatin1String(name))
      return g->child(c);
  return nullptr;
}

// A panel on a fresh record, not yet shown. Members are built in the order they are declared: the
// record before the panel constructed from it, the panel before the tree is looked up in it.
// Destruction runs the other way, so the panel goes before the record.
class StatWidgetTest : public GuiTest
{
protected:
  StatWidgetTest()
    : _params(),
      _stats(10, false, false, 10, 10),
      _panel(_stats),
      _tree(child<QTreeWidget>(_panel, "treeWidget"))
  {
  }

  statsfill::ParameterSet _params;
  Stats _stats;
  StatWidget _panel;
  QTreeWidget* _tree;
};

TEST_F(StatWidgetTest, FormIsTheDesignedOne)
{
  EXPECT_EQ(_panel.objectName(), "StatWidgetClass");
  EXPECT_EQ(_panel.size(), QSize(260, 210));
  EXPECT_EQ(_panel.windowTitle(), "StatWidget");
  auto* box = child<QGroupBox>(_panel, "groupBoxStatistics");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title(), "Statistics");
  for (const char* name : {"verticalLayout", "verticalLayout_2"})
  {
    auto* layout = child<QVBoxLayout>(_panel, name);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 6) << name;
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0)) << name;
  }
  EXPECT_EQ(_tree->parentWidget(), box);
  EXPECT_EQ(_tree->columnCount(), 2);
  EXPECT_EQ(_tree->headerItem()->text(0), "Name");
  EXPECT_EQ(_tree->headerItem()->text(1), "Value");
  EXPECT_EQ(_tree->font().pointSize(), 10);
  EXPECT_EQ(_tree->indentation(), 10);
  EXPECT_EQ(_tree->header()->defaultSectionSize(), 100);
  EXPECT_EQ(_tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(_tree->selectionMode(), QAbstractItemView::NoSelection);
  // Values are refreshed by row position, so a tree that sorted itself would receive them in the
  // wrong rows.
  EXPECT_FALSE(_tree->isSortingEnabled());
}

TEST_F(StatWidgetTest, FreshRecordGivesOneRowPerGroupAndField)
{
  ASSERT_EQ(_tree->topLevelItemCount(), 13);
  int fields = 0;
  for (int g = 0; g < 13; ++g)
  {
    EXPECT_EQ(_tree->topLevelItem(g)->text(0), GROUPS[g]);
    EXPECT_EQ(_tree->topLevelItem(g)->text(1), "") << GROUPS[g];
    fields += _tree->topLevelItem(g)->childCount();
  }
  // One row per field of the walk: 184 scalars and arrays of the table, nine
  // rows of the three growth statistics, three rows per extent.
  EXPECT_EQ(fields, 202);

  QTreeWidgetItem* first = _tree->topLevelItem(0)->child(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(0), "NrOfAgents");
  EXPECT_EQ(first->toolTip(0), "Number of agents");
  EXPECT_EQ(first->text(1), "(0,0,0,0,0,0,0,0)");
  EXPECT_EQ(first->toolTip(1), "Mac,DCellZere,Tgam,Tcyt,Treg,Mtb,Delivery,Fibroblast");

  QTreeWidgetItem* macs = field(*_tree, "Agent State Stats", "NrOfMacs");
  ASSERT_NE(macs, nullptr);
  EXPECT_EQ(macs->text(1), "(0,0,0,0,0,0,0,0,0)");
  EXPECT_EQ(macs->toolTip(1), "Resting,Infected,Chronically Infected,Active,M0,M1,M2,M1M2,Dead");

  QTreeWidgetItem* status = field(*_tree, "Granuloma Stats", "Status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(1), "(0,0)");
  EXPECT_EQ(status->toolTip(1), "0,1");
  // The setters change the record alone; the row follows once updateLabels has run and shows the
  // state as its number, 6 for YB_NONE. status was fetched before the refresh, so reading it
  // afterwards relies on the row object being kept.
  _stats.setStatus(0, YB_NONE);
  _stats.setStatus(1, YB_NONE);
  _panel.updateLabels(_stats);
  EXPECT_EQ(status->text(1), "(6,6)");

  // An empty description gives no tooltip; a scalar row no value tooltip.
  QTreeWidgetItem* nfkb = field(*_tree, "Macrophage Stats", "MacNFkB");
  ASSERT_NE(nfkb, nullptr);
  EXPECT_TRUE(nfkb->toolTip(0).isNull());
  QTreeWidgetItem* tnf = field(*_tree, "Grid Stats", "AvgGranTNF");
  ASSERT_NE(tnf, nullptr);
  EXPECT_EQ(tnf->toolTip(0), "Estimated granuloma TNF in pg/mL");
  EXPECT_TRUE(tnf->toolTip(1).isNull());
  EXPECT_EQ(tnf->text(1), "0.00");
}

// Formats the same values under the C and the German locale. If the default locale took part,
// 1000000 would show as 1.000.000,00 in German and 1.5 with a decimal comma.
TEST_F(StatWidgetTest, ValueTextsAreTheSameInEveryLocale)
{
  struct Case
  {
    double value;
    const char* text;
  };
  const Case cases[] = {{1.5, "1.50"}, {0.0, "0.00"}, {-0.25, "-0.25"}, {1000000.0, "1000000.00"}};
  QTreeWidgetItem* tnf = field(*_tree, "Grid Stats", "TotTNF");
  QTreeWidgetItem* fas = field(*_tree, "T Cell Stats", "ApoptosisFasFasL");
  ASSERT_NE(tnf, nullptr);
  ASSERT_NE(fas, nullptr);
  // A default-constructed QLocale copies the current default, which the last line puts back. The
  // checks in between are EXPECTs, so the test runs on to that line; an ASSERT there could return
  // early and leave the German default to later tests.
  const QLocale saved;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)})
  {
    QLocale::setDefault(locale);
    for (const Case& c : cases)
    {
      EXPECT_EQ(toString(c.value), c.text) << locale.name().toStdString();
      _stats.setTotTNF(c.value);
      _panel.updateLabels(_stats);
      EXPECT_EQ(tnf->text(1), c.text) << locale.name().toStdString();
    }
    _stats.setApoptosisFasFasL(-3);
    _panel.updateLabels(_stats);
    EXPECT_EQ(fas->text(1), "-3");
    // The comma separates elements here, so a decimal comma would make the two doubles read as
    // four numbers.
    EXPECT_EQ(toString(std::array<int, 3>{1, 0, 2}), "(1,0,2)");
    EXPECT_EQ(toString(std::array<double, 2>{1000.5, -2.0}), "(1000.50,-2.00)");
  }
  QLocale::setDefault(saved);
}

TEST_F(StatWidgetTest, MiscShowsTheGrowthStatisticsAndTheExtents)
{
  QTreeWidgetItem* misc = group(*_tree, "Misc");
  ASSERT_NE(misc, nullptr);
  const char* const names[] = {"growthRateSamples",
                               "biomassSamples",
                               "reserveSamples",
                               "mtb stat type",
                               "minGrowthRate",
                               "maxGrowthRate",
                               "mtb stat type",
                               "minGrowthRate",
                               "maxGrowthRate",
                               "mtb stat type",
                               "minGrowthRate",
                               "maxGrowthRate",
                               "TimePerStep",
                               "AreaCellDensityCompartmentCount",
                               "AreaCellDensityDiameterMM",
                               "AreaCellDensityScalingFactor",
                               "MtbCompartmentCount",
                               "MtbDiameterMM",
                               "MtbScalingFactor",
                               "TcellCompartmentCount",
                               "TcellDiameterMM",
                               "TcellScalingFactor"};
  // Three sample counts, three growth statistics of three rows, the time per step and three
  // extents of three rows: 3 + 9 + 1 + 9 = 22. Several names repeat, so the rows are taken by
  // index.
  ASSERT_EQ(misc->childCount(), 22);
  for (int c = 0; c < 22; ++c)
    EXPECT_EQ(misc->child(c)->text(0), names[c]) << c;
  EXPECT_EQ(misc->child(0)->text(1), "10");
  EXPECT_EQ(misc->child(12)->toolTip(0), "Wall-Time per simulation step (seconds)");
  Stats other(10, false, false, 10, 10);
  // The fills start from 7, 107 and 207. The numbers change with them, while the labels that open
  // the three growth statistics, at rows 3, 6 and 9, have to stay.
  for (int refresh = 0; refresh < 3; ++refresh)
  {
    statsfill::fill(other, 100 * refresh + 7);
    _panel.updateLabels(other);
    EXPECT_EQ(misc->child(3)->text(1), "intra-cellular");
    EXPECT_EQ(misc->child(6)->text(1), "extra-cellular");
    EXPECT_EQ(misc->child(9)->text(1), "total");
  }
  // The walk derives the last two of each extent from its count.
  const int count = other.getGranulomaExtent()[1]->getCompartmentCount();
  // The extents begin at row 13, so extent 1 has rows 16 to 18, after the three rows of extent 0.
  // The count comes from the last fill, the one from 207.
  EXPECT_EQ(misc->child(16)->text(1), QString::number(count));
  EXPECT_EQ(misc->child(17)->text(1), toString(Stats::extentDiameterMM(count)));
  EXPECT_EQ(misc->child(18)->text(1), toString(Stats::extentScalingFactor(count)));
}

TEST_F(StatWidgetTest, RefreshRewritesOnlyTheValueColumn)
{
  const std::vector<RowTexts> before = rowsOf(*_tree);
  // Held by pointer so that the record can be constructed while ranges is alive and still be used
  // after the block, where ranges is gone.
  std::unique_ptr<Stats> changed;
  {
    statsfill::GrowthRanges ranges(0.5);
    changed.reset(new Stats(10, false, false, 10, 10));
  }
  statsfill::fill(*changed, 1000);
  _panel.updateLabels(*changed);
  const std::vector<RowTexts> after = rowsOf(*_tree);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t r = 0; r < after.size(); ++r)
  {
    const RowTexts& a = after[r];
    const RowTexts& b = before[r];
    EXPECT_EQ(a.item, b.item) << r;
    EXPECT_EQ(a.name, b.name) << r;
    EXPECT_EQ(a.nameTip, b.nameTip) << r;
    EXPECT_EQ(a.valueTip, b.valueTip) << r;
    // Two kinds of row keep their value: groups, recognised by having no parent, and the labels of
    // the growth statistics. For the rest the test relies on fill giving something other than the
    // fresh value, so that a row the refresh skipped shows up as unchanged.
    const bool groupRow = a.item->parent() == nullptr;
    const bool textRow = a.name == "mtb stat type";
    if (groupRow || textRow)
      EXPECT_EQ(a.value, b.value) << a.name.toStdString();
    else
      EXPECT_NE(a.value, b.value) << a.name.toStdString();
  }
  EXPECT_EQ(field(*_tree, "Agent State Stats", "NrOfAgents")->text(1), "(1000,1001,1002,1003,1004,1005,1006,1007)");

  _panel.updateLabels(*changed);
  EXPECT_EQ(rowsOf(*_tree), after);
}

TEST_F(StatWidgetTest, UnknownGroupLeavesEveryRowAsItWas)
{
  const std::vector<RowTexts> before = rowsOf(*_tree);
  StatWidgetUpdateVisitor values(_panel);
  const std::array<int, 8> agents{9, 9, 9, 9, 9, 9, 9, 9};
  // A known group comes first so that there is one to leave. If the unknown group did not end it,
  // the nines would land in its first row, NrOfAgents, and the 4.0 in the row after.
  values.visit("Agent State Stats", Stats::group_type(), "");
  values.visit("No Such Stats", Stats::group_type(), "");
  values.visit("NrOfAgents", agents, "", AgentType());
  values.visit("TotExtMtb", 4.0, "");
  EXPECT_EQ(rowsOf(*_tree), before) << "the unknown group's fields went into a group of the panel";

  // Known groups after it still receive their values, by position; a field
  // past the group's last row is skipped.
  const int samples = 42;
  values.visit("Misc", Stats::group_type(), "");
  values.visit("growthRateSamples", samples, "");
  EXPECT_EQ(group(*_tree, "Misc")->child(0)->text(1), "42");
  values.visit("Tcell Exhaustion Stats", Stats::group_type(), "");
  // The group has two rows. Visits one and two fill rows 0 and 1, three and four find no row left,
  // and the count of 2 shows that none was added for them.
  for (int extra = 0; extra < 4; ++extra)
    values.visit("NrTcellsInteractWithMacs", samples, "");
  EXPECT_EQ(group(*_tree, "Tcell Exhaustion Stats")->childCount(), 2);
  EXPECT_EQ(group(*_tree, "Tcell Exhaustion Stats")->child(1)->text(1), "42");
}

TEST_F(StatWidgetTest, ShownPanelOpensGroupsByClicksAndTakesNoEditOrSelection)
{
  statsfill::fill(_stats, 1);
  _panel.updateLabels(_stats);
  _panel.resize(420, 640);
  showAndExpose(_panel);
  for (const char* name : {"Agent State Stats", "Misc"})
  {
    QTreeWidgetItem* g = group(*_tree, name);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->isExpanded());
    // Opening the first group pushes Misc further down, and the click has to land inside the
    // viewport, so the row is scrolled into view before it is measured.
    _tree->scrollToItem(g);
    settle();
    // The branch arrow left of the group's name.
    const QRect rect = _tree->visualItemRect(g);
    // The row's rectangle starts to the right of the indentation, so half of its 10 pixels back
    // from the left edge is the middle of the arrow. Item views take mouse events on the viewport,
    // not on the tree itself.
    QTest::mouseClick(_tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() - _tree->indentation() / 2, rect.center().y()));
    settle();
    EXPECT_TRUE(g->isExpanded()) << name;
  }
  _tree->scrollToTop();
  settle();

  // A click selects nothing, a double click on a value opens no editor.
  QTreeWidgetItem* agents = group(*_tree, "Agent State Stats")->child(0);
  const QRect rect = _tree->visualItemRect(agents);
  QTest::mouseClick(_tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  QTest::mouseDClick(_tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(_tree->header()->sectionPosition(1) + 20, rect.center().y()));
  settle();
  EXPECT_TRUE(_tree->selectedItems().isEmpty());
  EXPECT_EQ(_tree->findChild<QLineEdit*>(), nullptr);

  const QImage grab = _panel.grab().toImage();
  saveScreenshot(grab, "statwidget");
  // The value of the first row is drawn as dark text on the light view.
  const QPoint origin = _tree->viewport()->mapTo(&_panel, QPoint(0, 0));
  // The picture covers the whole panel while rect is relative to the viewport, hence the added
  // origin. Pixels with a grey value under 100 of 255 count as text, in a strip 100 pixels wide
  // and one row high.
  int dark = 0;
  for (int x = _tree->header()->sectionPosition(1); x < _tree->header()->sectionPosition(1) + 100; ++x)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      dark += qGray(grab.pixel(origin.x() + x, origin.y() + y)) < 100;
  EXPECT_GT(dark, 20);
  // A near-white corner three pixels inside the view shows that the dark pixels counted above are
  // text and not a dark background.
  EXPECT_TRUE(pixelNear(grab, origin.x() + _tree->viewport()->width() - 3, origin.y() + _tree->viewport()->height() - 3,
                        255, 255, 255, 8));
}
}  // namespace
