// The legacy statistics record in the "Statistics" panel and the graphs'
// series store: a shown panel read through its tree, the store's names and
// samples read back after updates.
#include "gui/graphcontroller.h"
#include "gui/statwidget.h"
#include "legacy/stats/mtbstat.h"
#include "model/stats/stats.h"
#include "tests/app/run/allocationcount.h"
#include "tests/gui/guitest.h"
#include "tests/support/statsfill.h"

#include <QTreeWidget>

#include <vector>

namespace
{
// One line of the panel's tree as texts. Comparison covers name, value and tooltip together, so
// whole panels compare as vectors. In the panels read here an empty value marks a group, and a
// non-empty valueTip marks an array row.
struct RowTexts
{
  QString name, value, valueTip;
  bool operator==(const RowTexts& o) const { return name == o.name && value == o.value && valueTip == o.valueTip; }
};

// Every row, groups and their fields, in tree order.
std::vector<RowTexts> rowsOf(const QTreeWidget& tree)
{
  std::vector<RowTexts> rows;
  for (int g = 0; g < tree.topLevelItemCount(); ++g)
  {
    const QTreeWidgetItem* group = tree.topLevelItem(g);
    // A group is pushed before its fields, so the flat list keeps the tree order but not the
    // depth.
    rows.push_back({group->text(0), group->text(1), group->toolTip(1)});
    for (int c = 0; c < group->childCount(); ++c)
      rows.push_back({group->child(c)->text(0), group->child(c)->text(1), group->child(c)->toolTip(1)});
  }
  return rows;
}

// Finds a row by its exact name in column 0 at any depth. A missing or duplicate name fails the
// test; a missing one then gives null, a duplicate the first match.
const QTreeWidgetItem* field(const QTreeWidget& tree, const char* name)
{
  const QList<QTreeWidgetItem*> found =
      tree.findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive, 0);
  EXPECT_EQ(found.size(), 1) << name;
  return found.empty() ? nullptr : found.front();
}

class LegacyStatisticsTest : public GuiTest
{
protected:
  // Members are built in declaration order, so the record exists before the panel that takes it.
  LegacyStatisticsTest() : _stats(MtbStat(10, false, false, 10, 10)), _panel(_stats) {}

  QTreeWidget& tree() { return *child<QTreeWidget>(_panel, "treeWidget"); }

  statsfill::ParameterSet _params;
  Stats _stats;
  StatWidget _panel;
};

TEST_F(LegacyStatisticsTest, PanelHasTheElevenGroupsAndShowsAFreshRecord)
{
  showAndExpose(_panel);
  // Array rows count once here: the counts add up to 159 rows, which the store spreads over 401
  // series.
  const struct
  {
    const char* group;
    int rows;
  } groups[] = {{"Agent State Stats", 10},
                {"Bacteria Stats", 26},
                {"Macrophage Stats", 16},
                {"T Cell Stats", 14},
                {"Grid Stats", 13},
                {"Anti-TNF Drug Stats", 13},
                {"Granuloma Stats", 11},
                {"Recruitment Stats", 12},
                {"ODE Agent State Stats", 12},
                {"ODE Stats", 31},
                {"Misc", 1}};
  // Asserted first because topLevelItem gives null past the end and the loop dereferences it.
  ASSERT_EQ(tree().topLevelItemCount(), 11);
  for (int g = 0; g < 11; ++g)
  {
    EXPECT_EQ(tree().topLevelItem(g)->text(0), groups[g].group);
    EXPECT_EQ(tree().topLevelItem(g)->childCount(), groups[g].rows) << groups[g].group;
  }
  EXPECT_EQ(tree().topLevelItem(10)->child(0)->text(0), "TimePerStep");

  // Samples of the row kinds: whole numbers print bare, fractional ones with two decimals, and
  // arrays name their elements in the tooltip while scalars leave it empty.
  const struct
  {
    const char* name;
    const char* value;
    const char* valueTip;
  } rows[] = {
      {"NrOfAgents", "(0,0,0,0,0,0)", "Mac,Tgam,Tcyt,Treg,Mtb,Delivery"},
      {"NrOfTgams", "(0,0,0,0,0)", "Active,Down Regulated,Active Double,Induced Regulatory,Dead"},
      {"NrOfTcyts", "(0,0,0)", "Active,Down Regulated,Dead"},
      {"NrOfDelivery", "(0,0,0)", "Ext,Int,Dead"},
      {"AvgIntMtbTime", "0", ""},
      {"nrPethotCompartments", "0.00", ""},
      {"RecRate", "(0.00,0.00,0.00,0.00,0.00,0.00)", "Mac,Tgam,Tcyt,Treg,Mtb,Delivery"},
      {"Status", "(0,0)", "0,1"},
  };
  for (const auto& r : rows)
  {
    const QTreeWidgetItem* row = field(tree(), r.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), r.value) << r.name;
    EXPECT_EQ(row->toolTip(1), r.valueTip) << r.name;
  }
  // Sizing and expanding serve the screenshot alone, after the checks are done.
  _panel.resize(480, 560);
  tree().expandItem(tree().topLevelItem(0));
  tree().setColumnWidth(0, 220);
  settle();
  saveScreenshot(_panel.grab().toImage(), "legacy-statwidget");
}

// The same record reaches one panel by a refresh and another by construction; equal rows mean that
// both paths agree.
TEST_F(LegacyStatisticsTest, RefreshWritesEveryRowAsTheNamingWalkOfTheSameRecord)
{
  Stats filled(MtbStat(10, false, false, 10, 10));
  statsfill::fill(filled, 1);
  // Set after the fill, which would otherwise overwrite it, so the check below has a fixed value
  // to look for.
  filled.setAvgIntMtbTime(7);
  _panel.updateLabels(filled);
  StatWidget direct(filled);
  EXPECT_TRUE(rowsOf(tree()) == rowsOf(*child<QTreeWidget>(direct, "treeWidget")));
  EXPECT_EQ(field(tree(), "AvgIntMtbTime")->text(1), "7");
  EXPECT_EQ(field(tree(), "Status")->text(1),
            QString("(%1,%2)").arg(int(filled.getStatus(0))).arg(int(filled.getStatus(1))));
}

TEST_F(LegacyStatisticsTest, StoreHasTheFourHundredAndOneSeriesInOneBlock)
{
  GraphController store(_stats, 28800);
  const std::vector<QString>& names = store.getNames();
  ASSERT_EQ(names.size(), 401u);
  const struct
  {
    std::size_t index;
    const char* name;
  } named[] = {{0, "NrOfAgents.Mac"},
               {4, "NrOfAgents.Mtb"},
               {5, "NrOfAgents.Delivery"},
               {8, "NrOfMacs.Chronically Infected"},
               {18, "NrOfTgams.Induced Regulatory"},
               {47, "TotExtMtb"},
               {252, "LesionSize"},
               {255, "Status.0"},
               {256, "Status.1"},
               {400, "TimePerStep"}};
  for (const auto& n : named)
    EXPECT_EQ(names[n.index], n.name) << n.index;

  // One series per scalar row and per element of an array row, in the panel's order.
  std::vector<QString> fromPanel;
  // Rebuilds the expected names from the panel: "Status" with the tooltip "0,1" gives "Status.0"
  // and "Status.1", series 255 and 256 above.
  for (const RowTexts& row : rowsOf(tree()))
  {
    if (row.value.isEmpty())
      continue;  // a group
    if (row.valueTip.isEmpty())
      fromPanel.push_back(row.name);
    else
      for (const QString& element : row.valueTip.split(','))
        fromPanel.push_back(row.name + '.' + element);
  }
  EXPECT_EQ(names, fromPanel);

  // Series and the time axis in one block allocated at construction.
  const double* first = store.getSeries(0);
  // The days follow the last series directly, so the span is (401 + 1) x 28800 doubles of 8 bytes,
  // 92620800 bytes.
  EXPECT_EQ(static_cast<std::size_t>(store.getDays() + store.getCapacity() - first) * sizeof(double), 92620800u);
}

TEST_F(LegacyStatisticsTest, AnUpdateWritesTheWalksKthValueIntoSeriesKWithoutAllocating)
{
  GraphController store(_stats, 28800);
  Stats filled(MtbStat(10, false, false, 10, 10));
  statsfill::fill(filled, 1);
  // Starts at -1 so that a count that was not taken cannot pass for zero.
  long allocations = -1;
  {
    // The store and the record are built before counting starts, and the result is checked after
    // the block, so that neither their allocations nor the assertion's are counted.
    AllocationCount count;
    for (int step = 1; step <= 3; ++step)
      store.update(filled, 144.0 * step);
    allocations = count.count();
  }
  EXPECT_EQ(allocations, 0);
  ASSERT_EQ(store.getCount(), 3u);
  // Samples count from 0, so 2 is the third update; its time of 432 steps at 144 a day is day 3.
  EXPECT_EQ(store.getDay(2), 3.0);
  // fill gives the k-th scalar or element the value k + 1 (+ 0.25 for a
  // double; a status k + 1 mod 7).
  for (std::size_t k = 0; k < 401; ++k)
  {
    const double v = store.getSample(k, 2);
    // For example, series 47 holds 48 or 48.25, and Status.0 at k = 255 holds 256 mod 7 = 4.
    const int n = static_cast<int>(k) + 1;
    const QString& name = store.getNames()[k];
    if (name.startsWith("Status."))
      EXPECT_EQ(v, n % 7) << name.toStdString();
    else
      EXPECT_TRUE(v == n || v == n + 0.25) << name.toStdString() << " holds " << v;
  }
  // Compared with the record's own getters, which ties these two indices to their fields and not
  // just to the fill pattern.
  EXPECT_EQ(store.getSample(47, 2), filled.getTotExtMtb());
  EXPECT_EQ(store.getSample(400, 2), filled.getTimePerStep());
}
}  // namespace
