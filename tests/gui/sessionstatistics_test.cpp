// The statistics file of a window session, in either program: the rows
// already written are the user's, and a state loaded in the window writes
// the row a resume of it from the command line writes.
#include "app/run/runcontrol.h"
#include "app/run/simulation.h"
#include "tests/gui/dialogscript.h"
#include "tests/gui/sessiontest.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <string>

namespace
{
using SessionStatisticsTest = SessionTest;

QByteArray readBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> rowsOf(const QString& path)
{
  QList<QByteArray> rows = readBytes(path).split('\n');
  if (!rows.isEmpty() && rows.back().isEmpty())
    rows.pop_back();
  return rows;
}

int stepOf(const QByteArray& row)
{
  return row.left(row.indexOf(',')).toInt();
}

// Output unchecked and checked again on the folder it wrote to: the box asks
// before the rows go. Cancel keeps them and leaves Output unchecked, as a
// cancelled folder dialog does; Replace starts the file again.
TEST_F(SessionStatisticsTest, OutputCheckedAgainOnItsFolderAsksBeforeItsRowsAreReplaced)
{
  ASSERT_TRUE(_dir.isValid());
  const QString folder = path("o1");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString csv = folder + "/seed5.csv";
  const int status = startUpOn(20, {"--csv-interval", "1"},
                               [&](MainWindow& w)
                               {
    QGroupBox* group = w.ui().groupBoxOutput;
    RunControl& control = w.getRunControl();
    {
      DialogScript dialogs;
      dialogs.chooseFile(folder);
      clickOutputGroup(w);
      EXPECT_TRUE(dialogs.boxes().empty()) << "a new file is made without a word";
    }
    ASSERT_NE(control.getSnapshot(), nullptr);
    ASSERT_NO_FATAL_FAILURE(runUntil(w, 3, true));
    clickOutputGroup(w);
    ASSERT_FALSE(group->isChecked());
    const QByteArray written = readBytes(csv);
    ASSERT_GE(rowsOf(csv).size(), 4) << "the header and a row for each step";
    const QByteArray header = rowsOf(csv).front() + '\n';

    {
      DialogScript dialogs;
      dialogs.chooseFile(folder);
      dialogs.answerBox(QMessageBox::Cancel);
      clickOutputGroup(w);
      ASSERT_EQ(dialogs.boxes().size(), 1u);
      const DialogScript::Box& box = dialogs.boxes()[0];
      EXPECT_EQ(box.title, "Vantor");
      EXPECT_EQ(box.text, "The statistics file '" + csv + "' already exists.\nDo you want to replace it?");
      EXPECT_EQ(box.buttons, static_cast<int>(QMessageBox::Yes | QMessageBox::Cancel));
      QStringList texts = box.buttonTexts;
      texts.sort();
      EXPECT_EQ(texts, (QStringList{"Cancel", "Replace"}));
    }
    EXPECT_FALSE(group->isChecked());
    EXPECT_EQ(control.getSnapshot(), nullptr);
    ASSERT_NO_FATAL_FAILURE(runUntil(w, simulation(w).getDisplayTime() + 2, true));
    EXPECT_EQ(readBytes(csv), written) << "Cancel keeps every row";

    {
      DialogScript dialogs;
      dialogs.chooseFile(folder);
      dialogs.answerBox(QMessageBox::Yes);
      clickOutputGroup(w);
      EXPECT_EQ(dialogs.boxes().size(), 1u);
    }
    EXPECT_TRUE(group->isChecked());
    EXPECT_NE(control.getSnapshot(), nullptr);
    EXPECT_EQ(readBytes(csv), header) << "Replace starts the file again";
    w.close();
  });
  EXPECT_EQ(status, 0);
}

// A state saved and loaded again while a window session writes its rows:
// the row of the loaded step is the one a resume of that state from the
// command line writes, not one holding the replaced run's samples.
TEST_F(SessionStatisticsTest, AStateLoadedInTheWindowWritesTheRowOfACommandLineResume)
{
  ASSERT_TRUE(_dir.isValid());
  ASSERT_TRUE(QDir().mkpath(path("window")));
  ASSERT_TRUE(QDir().mkpath(path("resumed")));
  const QString state = path("at.state.gz");
  int savedAt = -1;
  const int status = startUpOn(20, {"--output", path("window").toStdString(), "--csv-interval", "1"},
                               [&](MainWindow& w)
                               {
    Simulation& sim = simulation(w);
    ASSERT_NO_FATAL_FAILURE(runUntil(w, 4, true));
    {
      DialogScript dialogs;
      dialogs.chooseFile(path("at"));
      ASSERT_NO_FATAL_FAILURE(press(w, Qt::Key_S, Qt::ControlModifier));
      EXPECT_TRUE(dialogs.boxes().empty());
    }
    savedAt = sim.getDisplayTime();
    ASSERT_NO_FATAL_FAILURE(runUntil(w, savedAt + 3, true));
    {
      DialogScript dialogs;
      dialogs.chooseFile(state);
      ASSERT_NO_FATAL_FAILURE(press(w, Qt::Key_L, Qt::ControlModifier));
      EXPECT_TRUE(dialogs.boxes().empty());
    }
    EXPECT_EQ(sim.getDisplayTime(), savedAt);
    w.close();
  });
  ASSERT_EQ(status, 0);
  ASSERT_GE(savedAt, 4);

  const int resumed =
      startUpOn(20,
                {"--script", "--quiet", "--load-state", state.toStdString(), "--output", path("resumed").toStdString(),
                 "--csv-interval", "1", "--timesteps", std::to_string(savedAt + 1)},
                [](MainWindow&) {});
  ASSERT_EQ(resumed, 0);

  const QList<QByteArray> window = rowsOf(path("window/seed5.csv"));
  const QList<QByteArray> resume = rowsOf(path("resumed/seed5.csv"));
  ASSERT_GE(resume.size(), 2);
  ASSERT_EQ(window.front(), resume.front()) << "one header";
  // The first row that goes back is the loaded step's.
  int back = -1;
  for (int i = 2; i < window.size() && back < 0; ++i)
    if (stepOf(window[i]) <= stepOf(window[i - 1]))
      back = i;
  ASSERT_GT(back, 0) << "a row for the loaded step";
  ASSERT_EQ(stepOf(window[back]), savedAt);
  // The legacy edition's resume writes no row for its loaded step.
  for (const QByteArray& row : resume)
    if (stepOf(row) == savedAt)
      EXPECT_EQ(window[back].toStdString(), row.toStdString());
  // Either way the samples of the step are not in the state, as the
  // resume's row and the next step start without any; the row written
  // before the save had them.
  const QList<QByteArray> header = window.front().split(',');
  const QList<QByteArray> shown = window[back].split(',');
  int before = back - 1;
  while (before > 0 && stepOf(window[before]) != savedAt)
    --before;
  ASSERT_GT(before, 0) << "the row written before the save";
  const QList<QByteArray> original = window[before].split(',');
  for (const char* column : {"\"AllMacStat1/Stat3 Count\"", "\"MacNotRestingStat1/Stat3 Count\""})
  {
    const int at = header.indexOf(column);
    ASSERT_GT(at, 0) << column;
    EXPECT_EQ(shown[at], "0") << column;
    EXPECT_NE(original[at], "0") << column;
  }
}
}  // namespace
