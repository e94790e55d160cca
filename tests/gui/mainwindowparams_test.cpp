// The parameter editor as the program opens it: start-up on the shipped
// parameters, the editor shown by "Show parameters" or Ctrl+P from any of
// the program's windows, cells typed into while the run goes on.
#include "app/run/simulation.h"
#include "gui/paramwindow.h"
#include "model/params/params.h"
#include "model/params/zereparam.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/paramtreeinput.h"
#include "tests/gui/startuptest.h"
#include "vis/glwindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QToolBox>
#include <QTreeView>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
using EditorStartupTest = StartupTest;
using paramtree::indexAt;

// The editor start-up made, found among the program's windows.
ParamWindow* editor()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<ParamWindow*>(w))
      return p;
  return nullptr;
}

QModelIndex valueAt(QTreeView& view, const QString& path)
{
  const QModelIndex name = indexAt(*view.model(), path);
  EXPECT_TRUE(name.isValid()) << path.toStdString();
  return name.sibling(name.row(), 1);
}

double liveGrowthRate()
{
  return ZereParam::getInstance()->Mtb_Numbers_growthRateIntMtb;
}

// Shown by the button and by Ctrl+P pressed in the main window or in the
// view: one editor, over every parameter, collapsed.
TEST_F(EditorStartupTest, ShowParametersAndCtrlPOpenTheEditorFromEveryWindow)
{
  const int status = startUp({"--timesteps", "50"},
                             [this](MainWindow& w)
                             {
    ParamWindow* params = editor();
    ASSERT_NE(params, nullptr);
    EXPECT_FALSE(params->isVisible()) << "start-up does not show the editor";

    QPushButton* show = w.ui().pushButtonShowParams;
    EXPECT_EQ(text(show), "Show parameters");
    w.ui().toolBoxSimulation->setCurrentIndex(1);
    settle();
    QTest::mouseClick(show, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(params));
    EXPECT_EQ(title(params), "Parameter Window");
    EXPECT_EQ(params->size(), QSize(736, 300));
    QTreeView* view = child<QTreeView>(*params, "treeView");
    const QAbstractItemModel& model = *view->model();
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
      headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "Value", "Units", "Description"}));
    ASSERT_EQ(model.rowCount(), 19);
    EXPECT_EQ(model.index(0, 0).data().toString(), "mtbStopppingTimeStep");
    EXPECT_EQ(model.index(7, 0).data().toString(), "areaCellDensityStoppingThreshold2");
    EXPECT_EQ(model.index(8, 0).data().toString(), "Mtb");
    EXPECT_EQ(model.index(18, 0).data().toString(), "NFkB");
    for (int row = 0; row < model.rowCount(); ++row)
      EXPECT_FALSE(view->isExpanded(model.index(row, 0))) << row;
    EXPECT_DOUBLE_EQ(valueAt(*view, "Mtb.Numbers.growthRateIntMtb").data().toDouble(), liveGrowthRate())
        << "the values of the file start-up read";

    // Ctrl+P, application-wide: from the main window and from the view.
    const struct
    {
      const char* from;
      QWidget* window;
    } windows[] = {{"main window", &w}, {"view", w.getGLWindow()}};
    for (const auto& c : windows)
    {
      params->hide();
      c.window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(c.window)) << c.from;
      QTest::keyClick(c.window, Qt::Key_P, Qt::ControlModifier);
      EXPECT_TRUE(params->isVisible()) << c.from;
    }
    EXPECT_EQ(params, editor()) << "one editor";
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// An edit reaches the live set at once while the run goes on; a value out of
// its range is refused with the warning; Save keeps the edit at its path;
// a Load the checks refuse keeps the live values.
TEST_F(EditorStartupTest, EditsSaveAndLoadWhileTheRunGoesOn)
{
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("yb-editor-startup-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string saved = (dir / "p2.xml").string();
  std::string loadErr;
  const int status = startUp({"--timesteps", "28800"},
                             [&](MainWindow& w)
                             {
    Simulation& sim = simulation(w);
    QTest::mouseClick(w.ui().pushButtonShowParams, Qt::LeftButton);
    ParamWindow* params = editor();
    ASSERT_NE(params, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(params));
    QTreeView* view = child<QTreeView>(*params, "treeView");
    const QString path = "Mtb.Numbers.growthRateIntMtb";

    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.getDisplayTime() >= 1; }, 60000));
    ASSERT_TRUE(paramtree::typeInto(*view, valueAt(*view, path), "0.5", Qt::Key_Return));
    EXPECT_EQ(liveGrowthRate(), 0.5) << "at once, the run going on";
    EXPECT_EQ(w.getRunControl().getStatus(), SIM_RUNNING);
    {
      DialogScript dialogs;
      ASSERT_TRUE(paramtree::typeInto(*view, valueAt(*view, path), "1.5", Qt::Key_Return));
      ASSERT_EQ(dialogs.boxes().size(), 1u);
      EXPECT_EQ(dialogs.boxes()[0].title, "Invalid parameter");
      EXPECT_EQ(dialogs.boxes()[0].text, "Parameter growthRateIntMtb value of 1.5 is out of range [0, 1]");
    }
    EXPECT_EQ(liveGrowthRate(), 0.5);
    EXPECT_EQ(valueAt(*view, path).data().toString(), "0.5");
    QTest::mouseClick(w.ui().pushButtonAnimation, Qt::LeftButton);

    {
      DialogScript dialogs;
      dialogs.chooseFile(QString::fromStdString(saved));
      QTest::mouseClick(child<QPushButton>(*params, "pushButtonSave"), Qt::LeftButton);
      EXPECT_TRUE(dialogs.boxes().empty());
    }
    boost::property_tree::ptree written;
    boost::property_tree::read_xml(saved, written);
    EXPECT_EQ(written.get<std::string>("YB.Mtb.Numbers.<xmlattr>.growthRateIntMtb"), "0.5");

    // The saved file with a movement bonus below 1: refused by the checks.
    written.put("YB.Core.Mac.<xmlattr>.movementBonusFactor", "0.5");
    const std::string refused = (dir / "refused.xml").string();
    boost::property_tree::write_xml(refused, written);
    testing::internal::CaptureStderr();
    {
      DialogScript dialogs;
      dialogs.chooseFile(QString::fromStdString(refused));
      QTest::mouseClick(child<QPushButton>(*params, "pushButtonLoad"), Qt::LeftButton);
      ASSERT_EQ(dialogs.boxes().size(), 1u);
      EXPECT_EQ(dialogs.boxes()[0].title, "Error");
      EXPECT_EQ(dialogs.boxes()[0].text, "Unable to load file:\nSee log for details");
    }
    loadErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(liveGrowthRate(), 0.5) << "the live values kept";

    // The editor as the user sees it, Mtb and its Numbers open.
    view->expand(indexAt(*view->model(), "Mtb"));
    view->expand(indexAt(*view->model(), "Mtb.Numbers"));
    view->header()->resizeSection(0, 260);
    settle();
    saveScreenshot(params->grab().toImage(), "paramwindow-startup");
    w.close();
  });
  EXPECT_EQ(status, 0);
  EXPECT_NE(loadErr.find("The Core Mac movement bonus factor of 0.5 is < 1.0."), std::string::npos) << loadErr;
  std::filesystem::remove_all(dir);
}
}  // namespace
