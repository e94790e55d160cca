// The dataset combo as a person uses it: filled once, opened by a click, an
// entry chosen with the keys.
#include "gui/scalardatasetfactory.h"
#include "tests/gui/guitest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

namespace
{
using ScalarDatasetComboTest = GuiTest;

// Fills one combo, picks an entry through its popup and fills it again. The steps build on each
// other: the last checks need both the 64 entries of the first fill and the row the keys chose.
TEST_F(ScalarDatasetComboTest, HoldsTheDatasetsInIndexOrderAndTheKeysChooseOne)
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* combo = new QComboBox(&window);
  combo->setObjectName("comboBoxDataset");
  layout->addWidget(combo);
  initComboAllScalars(child<QComboBox>(window, "comboBoxDataset"));
  showAndExpose(window);

  ASSERT_EQ(combo->count(), 64);
  // "O2" stands at both 19 and 34, so a text alone does not identify a dataset; the index does.
  const struct
  {
    int index;
    const char* text;
  } items[] = {{0, "nKillings"},
               {12, "TNF"},
               {19, "O2"},
               {28, "collagen"},
               {29, "Cell Density"},
               {32, "TNF + Attract + Ext. Mtb"},
               {34, "O2"},
               {43, "Pet Hot"},
               {60, "LVX Free Concentration"},
               {63, "LVX Total Concentration"}};
  for (const auto& item : items)
  {
    EXPECT_EQ(combo->itemText(item.index).toStdString(), item.text) << item.index;
    // An invalid QVariant means the entry carries no user data, leaving its position as the only
    // key.
    EXPECT_FALSE(combo->itemData(item.index).isValid()) << "plain item " << item.index;
  }

  QTest::mouseClick(combo, Qt::LeftButton);
  settle();
  ASSERT_TRUE(combo->view()->isVisible()) << "the click opens the list";
  // The first entry added to an empty combo becomes current, so the list opens on row 0 and 34
  // presses end on row 34.
  for (int i = 0; i < 34; ++i)
    QTest::keyClick(combo->view(), Qt::Key_Down);
  QTest::keyClick(combo->view(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_EQ(combo->currentIndex(), 34);
  EXPECT_EQ(combo->currentText().toStdString(), "O2");

  // The second fill appends behind the first, 64 + 64 = 128, so the chosen row keeps its index.
  initComboAllScalars(combo);
  EXPECT_EQ(combo->count(), 128) << "filling does not clear";
  EXPECT_EQ(combo->currentIndex(), 34);
}
}  // namespace
